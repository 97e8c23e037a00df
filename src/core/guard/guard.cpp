#include "core/guard/guard.h"

#include <algorithm>

#include "core/guard/watch_tree.h"
#include "core/platform/log.h"
#include "core/platform/temporary_sibling.h"
#include "core/platform/termination_signal.h"
#include "core/repair/doctor.h"
#include "core/store/store_names.h"
#include "core/store/text_routines.h"

namespace qm::guard {

namespace {

using Clock = SettleQueue::Clock;

// A doctor pass refused because another job holds the walk is tried again after this long.
constexpr std::chrono::seconds kPassRetry{2};

std::filesystem::path normalFolder(const std::filesystem::path& folder) {
    auto normal = folder.lexically_normal();
    if (normal.has_relative_path() && normal.filename().empty()) {
        normal = normal.parent_path();
    }
    return normal;
}

// The findings a doctor pass hands to the guard: the kinds the guard mends when it sees them
// happen.
bool guardsKind(repair::FindingKind kind) {
    return kind == repair::FindingKind::RecordLostMirrorHolds ||
           kind == repair::FindingKind::RecordLostNameHolds ||
           kind == repair::FindingKind::Differ || kind == repair::FindingKind::MirrorMissing;
}

// The source of a failure to read the object at all.
constexpr const char* kUnread = "unknown";

// Failures that waiting may end: a volume busy or failing for a moment under load, a probe of
// the volume that could not tell, an object renamed away for a moment (NotFound: the next try
// finds it back, or finds it gone for good and stops), a folder lock held by another program.
// A value too large, a volume without streams, a link, a bad name or a right the user lacks
// stay as they are.
bool mayPass(ErrorCode code) {
    switch (code) {
        case ErrorCode::Io:
        case ErrorCode::Busy:
        case ErrorCode::VolumeFull:
        case ErrorCode::Conflict:
        case ErrorCode::NotFound:
            return true;
        default:
            return false;
    }
}

std::string reasonFor(const std::filesystem::path& object, const Error& error) {
    return error.path.empty() || error.path == object.string() ? error.message : describe(error);
}

std::string waitText(std::chrono::milliseconds wait) {
    return wait.count() % 1000 == 0 ? std::to_string(wait.count() / 1000) + " s"
                                    : std::to_string(wait.count()) + " ms";
}

}  // namespace

Guard::Guard(FolderWatch& watch, TagStore& store, ParallelWalker& walker, JobSlot& slot,
             GuardOptions options, GuardSinks sinks)
    : m_watch(watch),
      m_store(store),
      m_walker(walker),
      m_slot(slot),
      m_options(std::move(options)),
      m_sinks(std::move(sinks)),
      m_objects(store),
      m_queue(m_options.settle) {
    for (auto& root : m_options.roots) {
        root = normalFolder(root);
    }
}

Result<void> Guard::run(std::stop_token stop, int signalFd) {
    std::stop_callback wake(stop, [this] { m_watch.wake(); });
    watchRoots();
    if (m_sinks.watching) {
        m_sinks.watching();
    }
    while (!stop.stop_requested()) {
        runPendingPass();
        if (m_watch.count() == 0 && m_passFolders.empty() && m_queue.empty()) {
            notice("no folder is left to watch");
            return {};
        }
        auto events = m_watch.next(nextWait(), signalFd);
        if (!events) {
            noticeUnfinished();
            return std::unexpected(events.error());
        }
        if (signalFd >= 0 && takeTerminationSignal(signalFd)) {
            break;
        }
        for (const auto& event : *events) {
            handle(event);
        }
        checkDue();
    }
    noticeUnfinished();
    return {};
}

void Guard::watchRoots() {
    for (const auto& root : m_options.roots) {
        watchFolderTree(root);
    }
}

void Guard::watchFolderTree(const std::filesystem::path& folder) {
    auto unwatched = watchTree(m_watch, folder);
    if (unwatched.empty()) {
        return;
    }
    std::vector<std::filesystem::path> folders;
    for (const auto& each : unwatched) {
        folders.push_back(each.folder);
    }
    const auto& first = unwatched.front();
    notice(
        first.why.path + ": cannot watch: " + first.why.message +
        (unwatched.size() > 1 ? " (and " + std::to_string(unwatched.size() - 1) + " more)" : "") +
        "; checked by a doctor pass instead");
    askForPass(folders);
}

void Guard::handle(const WatchEvent& event) {
    switch (event.kind) {
        case WatchEvent::Kind::Overflow:
            notice(
                "too many changes at once: the system dropped events; checking every watched "
                "folder with a doctor pass");
            watchRoots();  // folders made meanwhile went unseen as well
            askForPass(m_options.roots);
            return;
        case WatchEvent::Kind::FolderGone:
            handleGone(event.folder);
            return;
        case WatchEvent::Kind::MovedAway:
        case WatchEvent::Kind::Removed:
            if (event.isFolder) {
                m_watch.remove(event.folder / event.name);  // its paths are no longer true
            }
            return;
        case WatchEvent::Kind::Written:
            handleWritten(event);
            return;
    }
}

void Guard::handleGone(const std::filesystem::path& folder) {
    m_watch.remove(folder);
    if (isRoot(folder)) {
        notice(folder.string() + ": removed or unmounted; its watch ended");
    }
}

void Guard::handleWritten(const WatchEvent& event) {
    const auto now = Clock::now();
    const std::string folded = lowerCase(event.name);
    if (folded == store::kMirrorFile || isStoreTemporary(event.name)) {
        return;  // the mirror itself changes only through the store or by the user's hand
    }
    if (folded == store::kDesktopIni) {
        m_queue.touch(event.folder, now);  // the folder's own record
        return;
    }
    const auto object = event.folder / event.name;
    if (event.isFolder) {
        watchFolderTree(object);
    }
    m_queue.touch(object, now);
    // A stream written as "NAME:stream" (NTFS streams reached by name) is a write of NAME.
    if (const auto colon = event.name.find(':'); colon != std::string::npos && colon > 0) {
        m_queue.touch(event.folder / event.name.substr(0, colon), now);
    }
}

void Guard::checkDue() {
    for (const auto& object : m_queue.takeDue(Clock::now())) {
        look(object);
    }
}

void Guard::look(const std::filesystem::path& object) {
    const auto counted = m_failures.find(object);
    const size_t failures = counted == m_failures.end() ? 0 : counted->second;
    // A try after a wait must not go where the first could not: a folder on the way may have been
    // swapped for a link meanwhile, or the watch on it ended.
    if (!withinRoots(object)) {
        endTries(object, "gone from the watched folders");
        return;
    }
    auto checked = m_objects.check(object);
    std::optional<GuardOutcome> outcome;
    if (checked) {
        outcome = std::move(*checked);
    } else if (failures > 0 || mayPass(checked.error().code)) {
        outcome = GuardOutcome{object, {}, kUnread, checked.error()};
    } else {
        logError("guard", checked.error());  // it never could be read: nothing is known lost
        return;
    }
    if (!outcome) {
        if (failures > 0) {
            std::error_code error;
            const bool there =
                std::filesystem::exists(std::filesystem::symlink_status(object, error));
            endTries(object, there ? "nothing left to mend" : "gone");
        }
        return;
    }
    if (outcome->error && mayPass(outcome->error->code) && failures < m_options.retries.size()) {
        tryAgain(object, failures, *outcome);
        return;
    }
    if (m_failures.erase(object) > 0 && outcome->error) {
        outcome->error->message += "; given up after " + std::to_string(failures + 1) + " tries";
    }
    report(outcome);
}

void Guard::tryAgain(const std::filesystem::path& object, size_t failures,
                     const GuardOutcome& failed) {
    const auto wait = m_options.retries[failures];
    m_failures[object] = failures + 1;
    m_queue.retryAfter(object, Clock::now(), wait);
    notice(object.string() +
           (failed.source == kUnread ? ": cannot be read" : ": cannot be mended") + " yet (" +
           reasonFor(object, *failed.error) + "); trying again in " + waitText(wait));
}

void Guard::endTries(const std::filesystem::path& object, const std::string& why) {
    if (m_failures.erase(object) > 0) {
        notice(object.string() + ": " + why + "; not tried again");
    }
}

// Tries still waiting when the guard stops would otherwise end without a word.
void Guard::noticeUnfinished() {
    if (m_failures.empty()) {
        return;
    }
    const auto more = m_failures.size() - 1;
    notice("stopped before " + m_failures.begin()->first.string() +
           (more > 0 ? " (and " + std::to_string(more) + " more)" : "") +
           " could be tried again; `quillmark-cli doctor --repair` mends what is left");
}

void Guard::report(const std::optional<GuardOutcome>& outcome) {
    if (outcome && m_sinks.outcome) {
        m_sinks.outcome(*outcome);
    }
}

void Guard::notice(const std::string& text) {
    if (m_sinks.notice) {
        m_sinks.notice(text);
    }
}

void Guard::askForPass(const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        if (std::find(m_passFolders.begin(), m_passFolders.end(), folder) == m_passFolders.end()) {
            m_passFolders.push_back(folder);
        }
    }
    m_passAt = Clock::now();
}

void Guard::runPendingPass() {
    if (m_passFolders.empty() || !m_passAt || Clock::now() < *m_passAt) {
        return;
    }
    std::vector<std::filesystem::path> folders;
    for (const auto& folder : m_passFolders) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) {
            folders.push_back(folder);
        }
    }
    auto found = repair::runDoctor(m_walker, m_store, m_slot, folders, {});
    if (!found) {
        notice("the doctor pass waits: " + describe(found.error()));
        m_passAt = Clock::now() + kPassRetry;
        return;
    }
    m_passFolders.clear();
    m_passAt.reset();
    for (const auto& finding : found->findings) {
        if (guardsKind(finding.kind)) {
            look(finding.path);
        }
    }
}

std::optional<std::chrono::milliseconds> Guard::nextWait() const {
    auto wait = m_queue.untilNext(Clock::now());
    if (m_passAt) {
        const auto pass =
            std::max(std::chrono::ceil<std::chrono::milliseconds>(*m_passAt - Clock::now()),
                     std::chrono::milliseconds(0));
        wait = wait ? std::min(*wait, pass) : pass;
    }
    return wait;
}

// At or below a root, with no link on the way down from it (the root itself may lie behind one:
// the user named it so).
bool Guard::withinRoots(const std::filesystem::path& object) const {
    const auto folder = object.parent_path();
    for (const auto& root : m_options.roots) {
        if (object == root) {
            return true;  // a link in its place is refused by the check itself
        }
        const auto below = folder.lexically_relative(root);
        if (below.empty() || *below.begin() == "..") {
            continue;
        }
        std::error_code folderError;
        std::error_code rootError;
        const auto real = std::filesystem::canonical(folder, folderError);
        const auto realRoot = std::filesystem::canonical(root, rootError);
        if (!folderError && !rootError && real == (below == "." ? realRoot : realRoot / below)) {
            return true;
        }
    }
    return false;
}

bool Guard::isRoot(const std::filesystem::path& folder) const {
    return std::find(m_options.roots.begin(), m_options.roots.end(), folder) !=
           m_options.roots.end();
}

}  // namespace qm::guard
