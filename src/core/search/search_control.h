// What every long search takes besides its question: a stop token, a progress callback, and the
// seams tests use to make folders unreadable or streams fail.
#pragma once

#include <functional>
#include <stop_token>

#include "core/platform/folder_stream_reader.h"
#include "core/platform/stream_store.h"
#include "core/walk/directory_reader.h"
#include "core/walk/parallel_walker.h"
#include "core/walk/read_order.h"

namespace qm {

struct SearchControl {
    std::stop_token stop;  // a stop request ends the search with ErrorCode::Cancelled
    // Walk progress (folders and files read so far), on the calling thread about every 100 ms.
    std::function<void(const WalkStats&)> progress;
    DirectoryReader* reader = nullptr;  // nullptr: the real disk
    // nullptr: the workers read streams straight from each volume (the fast way); a store given
    // here is used instead, so tests can make stream reads fail.
    StreamStore* streams = nullptr;
    // Empty: the fast reads go to the volume; set, it may refuse each of them with an errno, so
    // tests can make the fast reader itself fail.
    StreamReadFault streamReadFault;
    // From how many entries on a folder's files are read in inode order; tests move it to read
    // small folders either way.
    std::size_t inodeOrderFrom = kInodeOrderFrom;
};

}  // namespace qm
