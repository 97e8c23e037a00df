// Watching folders for names that appear or are written: one watch per folder (not per tree), so
// the caller adds a watch for every folder it learns of and drops the ones that go. An interface
// so that tests can lose events, inject a queue overflow or refuse a watch.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/error.h"

namespace qm {

struct WatchEvent {
    enum class Kind {
        Written,     // `name` appeared, was written, moved in or had its attributes changed
        MovedAway,   // `name` was moved out of the folder (or to another name in it)
        Removed,     // `name` was deleted
        FolderGone,  // the watched folder itself went (deleted, unmounted): its watch is over
        Overflow,    // the system dropped events: anything may have changed anywhere
    };
    Kind kind = Kind::Written;
    std::filesystem::path folder;  // the watched folder; empty for Overflow
    std::string name;              // the entry concerned; empty for FolderGone and Overflow
    bool isFolder = false;         // the entry is a folder
};

class FolderWatch {
public:
    virtual ~FolderWatch() = default;

    // Watches `folder` (not below it). A watch limit reached is ErrorCode::Busy with a message
    // naming the limit; a folder already watched keeps its watch.
    virtual Result<void> add(const std::filesystem::path& folder) = 0;
    // Ends the watches of `folder` and of every watched folder below it (a folder moved away
    // takes its sub-folders along, and their paths are no longer true).
    virtual void remove(const std::filesystem::path& folder) = 0;
    virtual bool watches(const std::filesystem::path& folder) const = 0;
    virtual size_t count() const = 0;

    // Waits up to `timeout` (nullopt: without end) for events, or until wake() or `alsoFd`
    // becomes readable; an empty list then.
    virtual Result<std::vector<WatchEvent>> next(std::optional<std::chrono::milliseconds> timeout,
                                                 int alsoFd = -1) = 0;
    // Ends a wait in next() from another thread (or a signal handler).
    virtual void wake() = 0;
};

// The kernel's inotify; an error when the system refuses an instance.
Result<std::unique_ptr<FolderWatch>> makeFolderWatch();

}  // namespace qm
