// Tags that travel in names: when the target volume keeps no streams and the user agreed, each
// tagged file goes there without its streams, its tags in a name block and in the mirror line of
// the folder it lands in. A copy back to a volume with streams and the repair read them from
// there again.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/fileops/object_transfer.h"
#include "core/fileops/transfer_check.h"

namespace qm::fileops {

// One file whose tags go into its name.
struct NameTagCarry {
    std::filesystem::path relativeFolder;  // the folder it lands in, below the target folder
    std::string oldName;
    std::string newName;
    std::string tidyRecord;  // for its mirror line
};

// One list per tree, in the order of the trees.
using NameTagCarries = std::vector<std::vector<NameTagCarry>>;

// Takes the streams off every entry and renames each tagged file in `trees`. Refused (and the
// trees untouched) when anything else would be lost on the way: a memo, an attachment, a
// folder's stream, a tag that cannot stand in a file name.
Result<NameTagCarries> putTagsInNames(SourceTrees& trees);

// The mirror lines of one copied tree's renamed files under their new names (the line under the
// old name goes from a copied descript.ion); in a move the top object's line leaves its source
// folder.
Result<void> writeNameTagLines(FileIo& files, const std::filesystem::path& targetFolder,
                               const std::filesystem::path& sourceFolder,
                               const std::vector<NameTagCarry>& carries, TransferMode mode);

}  // namespace qm::fileops
