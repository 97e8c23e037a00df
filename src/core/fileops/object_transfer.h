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
#include <stop_token>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/platform/transfer_io.h"

namespace qm::fileops {

enum class TransferMode { Copy, Move };

struct TransferOutcome {
    std::vector<std::filesystem::path> done;  // sources that reached the target, in order
    // Where each of `done` landed: its name, or the name with its tag block (keepTagsInNames).
    std::vector<std::filesystem::path> placed;
    std::vector<Error> failures;  // one per source that did not
    // Moves between volumes: what stayed in a source because it was written or changed after
    // the source was read (the source folder stays with it).
    std::vector<std::filesystem::path> leftBehind;
    bool stopped = false;  // a stop request ended the transfer before every object was tried
};

struct TransferOptions {
    // Called in a move between volumes once an object is copied, before its source is deleted.
    std::function<void(const std::filesystem::path& source)> beforeSourceRemoved;
    // The target volume keeps no streams (FAT): the user agreed to let each tagged file go with
    // its tags only in a name block and in the target folder's descript.ion (see
    // name_tag_carry.h). Without it such a transfer is refused with ErrorCode::NoStreams.
    bool keepTagsInNames = false;
    // Ends the transfer between objects, never inside one: each object is either wholly in the
    // target (and, in a move, gone from the source) or wholly where it was.
    std::stop_token stop;
    // Told of every entry (file, folder or link) as it reaches the target and of every object
    // that fails, so a caller can show how far the transfer is.
    std::function<void(const std::filesystem::path& entry)> onVisit;
    std::function<void(const std::filesystem::path& object)> onFailure;
};

// The services a transfer writes through.
struct TransferServices {
    StreamStore& streams;
    FileIo& files;
    TransferIo& entries;
};

// A refused check is the error and nothing is written; otherwise every object is tried.
Result<TransferOutcome> transferObjects(const TransferServices& services,
                                        const std::vector<std::filesystem::path>& sources,
                                        const std::filesystem::path& targetFolder,
                                        TransferMode mode, const TransferOptions& options = {});

}  // namespace qm::fileops
