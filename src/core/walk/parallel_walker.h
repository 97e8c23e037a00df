// The parallel walk of a folder tree: ten workers drain one work queue of folders (each going on
// with the last sub-folder of the folder it has listed, queuing the others) and write every
// file of the tree exactly once to the path file (temp_qmk.txt in the program folder; GBK, one
// path per line, each ending with CR LF, in the order the workers find them). Only one parallel
// walk of the program's job slot runs at a time, since every walk rewrites the one path file: a
// second start while one runs is refused with ErrorCode::Busy, never interleaved.
//
// A walk can carry a FolderVisitor that the workers call for every folder they read, so a search
// can test each folder's files while the walk reads them instead of reading the path file back.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/walk/directory_reader.h"
#include "core/walk/item_queue.h"
#include "core/walk/job_slot.h"

namespace qm {

inline constexpr std::string_view kPathFileName = "temp_qmk.txt";

struct WalkStats {
    std::uint64_t folders = 0;  // folders read (the start folder included)
    std::uint64_t files = 0;    // paths written to the path file
};

struct ParallelWalkControl {
    std::stop_token stop;  // a stop request ends the walk; it then fails with Cancelled
    // Called on the calling thread about every 100 ms while the walk runs (and once at its end),
    // where a user interface can let its events run.
    std::function<void(const WalkStats&)> progress;
    DirectoryReader* reader = nullptr;  // nullptr: the real disk
    FileIo* files = nullptr;            // writes the path file; nullptr: the real disk
};

class FolderVisitor {
public:
    virtual ~FolderVisitor() = default;
    // On worker `worker` (0 to workers - 1) for every folder read: `folder` ends with "/", the
    // listing holds its entries and may keep the folder open (listing.fd()). Calls for different
    // folders run at the same time on different workers.
    virtual void visitFolder(int worker, std::string_view folder,
                             const DirectoryListing& listing) = 0;
};

class ParallelWalker {
public:
    static constexpr int kWorkers = 10;

    // `slot`: the program's job slot, which lets one walk run at a time; `pathFile`: where the
    // walks write the paths (the program folder's temp_qmk.txt).
    ParallelWalker(JobSlot& slot, std::filesystem::path pathFile, int workers = kWorkers);

    const std::filesystem::path& pathFile() const { return m_pathFile; }
    int workers() const { return m_workers; }

    // Walks `folder` (with or without its trailing "/") into the path file, which is replaced
    // (through a temporary renamed over it, so a failed walk leaves the old one) and left on disk.
    // A folder that cannot be read contributes nothing; an empty folder path leaves an empty path
    // file. Fails when the path file cannot be written, when another parallel walk is running
    // (Busy) or when stopped (Cancelled).
    Result<WalkStats> WalkFilesParallel(const std::string& folder,
                                        const ParallelWalkControl& control = {});

    // The same walk, with `visitor` called for every folder read.
    Result<WalkStats> walk(const std::string& folder, FolderVisitor* visitor,
                           const ParallelWalkControl& control = {});

private:
    JobSlot& m_slot;
    std::filesystem::path m_pathFile;
    int m_workers;
    ItemQueue m_workQueue;
};

}  // namespace qm
