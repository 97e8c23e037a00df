// The guard: watches folder trees and mends a record within moments of its loss, when another
// program (an editor saving by rename, a copy or a sync without attributes) dropped it while the
// mirror line or the name block kept its tags; and keeps mirror lines true for records written
// by other programs. Where events were lost (the queue overflowed) or a folder could not be
// watched, a doctor pass over the folders concerned stands in for the events. An object that
// could not be read or mended for a reason that may pass (a busy volume, an object renamed away
// for a moment) is tried again a few times, further apart each time, before the failure is told.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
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

// The waits before each further try of an object that failed. One second outlasts an editor's
// rename dance and a moment's EBUSY; five, ntfs-3g working off a burst of writes; thirty, a sync
// or a volume settling after it was mounted. A failure that outlives them all is not passing: it
// is told then, some 36 seconds after the first try, rather than never or at once.
inline const std::vector<std::chrono::milliseconds> kDefaultRetries{
    std::chrono::seconds(1), std::chrono::seconds(5), std::chrono::seconds(30)};

struct GuardOptions {
    std::vector<std::filesystem::path> roots;
    std::chrono::milliseconds settle = kDefaultSettle;
    std::vector<std::chrono::milliseconds> retries = kDefaultRetries;
};

struct GuardSinks {
    // Each restore, mirrored record or refusal; a failure that may pass is told only once it has
    // outlasted every retry (the tries in between are notices).
    std::function<void(const GuardOutcome&)> outcome;
    std::function<void(const std::string&)> notice;  // what the user should know, in English
    std::function<void()> watching;                  // every root is watched (or refused)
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
    void look(const std::filesystem::path& object);
    void tryAgain(const std::filesystem::path& object, size_t failures, const GuardOutcome& failed);
    void endTries(const std::filesystem::path& object, const std::string& why);
    void noticeUnfinished();
    bool withinRoots(const std::filesystem::path& object) const;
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
    std::map<std::filesystem::path, size_t> m_failures;  // failed looks of objects tried again
    std::vector<std::filesystem::path> m_passFolders;    // waiting for a doctor pass
    std::optional<SettleQueue::Clock::time_point> m_passAt;
};

}  // namespace qm::guard
