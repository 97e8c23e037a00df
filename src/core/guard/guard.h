// The guard: watches folder trees and mends a record within moments of its loss, when another
// program (an editor saving by rename, a copy or a sync without attributes) dropped it while the
// mirror line or the name block kept its tags; and keeps mirror lines true for records written
// by other programs. Where events were lost (the queue overflowed) or a folder could not be
// watched, a doctor pass over the folders concerned stands in for the events.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/guard/object_guard.h"
#include "core/guard/settle_queue.h"
#include "core/platform/folder_watch.h"
#include "core/store/tag_store.h"
#include "core/walk/job_slot.h"
#include "core/walk/parallel_walker.h"

namespace qm::guard {

inline constexpr std::chrono::milliseconds kDefaultSettle{500};

struct GuardOptions {
    std::vector<std::filesystem::path> roots;
    std::chrono::milliseconds settle = kDefaultSettle;
};

struct GuardSinks {
    std::function<void(const GuardOutcome&)> outcome;  // each restore, mirrored record or refusal
    std::function<void(const std::string&)> notice;    // what the user should know, in English
    std::function<void()> watching;                    // every root is watched (or refused)
};

class Guard {
public:
    Guard(FolderWatch& watch, TagStore& store, ParallelWalker& walker, JobSlot& slot,
          GuardOptions options, GuardSinks sinks);

    // Watches until `stop` is requested, `signalFd` becomes readable or no root is left; an
    // error only when the system stops delivering events altogether.
    Result<void> run(std::stop_token stop, int signalFd = -1);

private:
    void watchRoots();
    void watchFolderTree(const std::filesystem::path& folder);
    void handle(const WatchEvent& event);
    void handleWritten(const WatchEvent& event);
    void handleGone(const std::filesystem::path& folder);
    void checkDue();
    void report(const std::optional<GuardOutcome>& outcome);
    void notice(const std::string& text);
    void askForPass(const std::vector<std::filesystem::path>& folders);
    void runPendingPass();
    std::optional<std::chrono::milliseconds> nextWait() const;
    bool isRoot(const std::filesystem::path& folder) const;

    FolderWatch& m_watch;
    TagStore& m_store;
    ParallelWalker& m_walker;
    JobSlot& m_slot;
    GuardOptions m_options;
    GuardSinks m_sinks;
    ObjectGuard m_objects;
    SettleQueue m_queue;
    std::vector<std::filesystem::path> m_passFolders;  // waiting for a doctor pass
    std::optional<SettleQueue::Clock::time_point> m_passAt;
};

}  // namespace qm::guard
