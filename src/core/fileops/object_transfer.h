// Copy and move of files and folders into another folder, carrying every stream of every file
// and folder (tags, memos, attachments), the desktop.ini and descript.ion files inside copied
// folders, and each object's mirror line into the target folder's descript.ion. Everything is
// checked before anything is written (see transfer_check.h): when one object cannot go, none
// goes. An object that fails while it is copied is removed from the target again (only what
// this copy created) and, in a move, stays where it was. A move between volumes deletes from
// the source only what it copied and verified.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"

namespace qm::fileops {

enum class TransferMode { Copy, Move };

struct TransferOutcome {
    std::vector<std::filesystem::path> done;  // sources that reached the target, in order
    std::vector<Error> failures;              // one per source that did not
    // Moves between volumes: what stayed in a source because it was written or changed after
    // the source was read (the source folder stays with it).
    std::vector<std::filesystem::path> leftBehind;
};

struct TransferOptions {
    // Called in a move between volumes once an object is copied, before its source is deleted.
    std::function<void(const std::filesystem::path& source)> beforeSourceRemoved;
};

// A refused check is the error and nothing is written; otherwise every object is tried.
Result<TransferOutcome> transferObjects(StreamStore& streams, FileIo& files,
                                        const std::vector<std::filesystem::path>& sources,
                                        const std::filesystem::path& targetFolder,
                                        TransferMode mode, const TransferOptions& options = {});

}  // namespace qm::fileops
