// A file written piece by piece (an export of a whole drive does not fit in memory) and put in
// place at the end: the pieces go to a temporary sibling, commit() syncs it and renames it over
// the final name. A writer destroyed without a commit removes its temporary, so a failed or
// stopped job never leaves half a file under the final name.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

// Whether commit() syncs the file to the disk before it takes the final name. A scratch file that
// the next run makes again (the path file of a walk, 150 MB for a million files) skips the sync:
// its old copy still survives every failure before the rename.
enum class Durability { Synced, Scratch };

class AtomicFileWriter {
public:
    virtual ~AtomicFileWriter() = default;
    // Adds bytes at the end. After a failure every later call fails with the same error.
    virtual Result<void> append(std::string_view bytes) = 0;
    // Syncs and renames into place; the writer takes no more bytes afterwards.
    virtual Result<void> commit() = 0;
};

// The system writer; creates missing folders. Errors name `file`, not the temporary.
Result<std::unique_ptr<AtomicFileWriter>> openSystemAtomicWriter(const std::filesystem::path& file,
                                                                 Durability durability);

}  // namespace qm
