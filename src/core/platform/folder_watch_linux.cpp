/*
 * Implements FolderWatch on one inotify instance, plus an eventfd that wake() writes to. Two maps
 * kept in step tie each watch descriptor to its folder path and back; add, remove, folder-gone
 * events and folder moves each update both. next() polls the inotify descriptor, the eventfd and
 * an optional caller descriptor, and drains the eventfd. It then reads one batch of raw events and
 * translates each in order into a WatchEvent. A folder moved within watched folders has its
 * watched paths renamed mid-batch, so the events after it already carry the new paths.
 */
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <map>
#include <unordered_map>

#include "core/platform/folder_watch.h"

namespace qm {

namespace {

// Covers creations, finished writes, moves in and out, attribute changes, deletions, and the
// folder's own deletion or move. IN_ONLYDIR makes add() fail on a path that is not a folder, and
// IN_DONT_FOLLOW keeps a symbolic link from being followed.
constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB |
                                         IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF |
                                         IN_ONLYDIR | IN_DONT_FOLLOW;

// True when all components of `folder` lead `path`, the folder itself included. Because it
// compares components, not characters, "/a/b" is below "/a" but "/ab" is not.
bool isBelow(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto [folderEnd, pathAt] =
        std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end();
}

class InotifyWatch final : public FolderWatch {
public:
    InotifyWatch(int fd, int wakeFd) : m_fd(fd), m_wakeFd(wakeFd) {}
    ~InotifyWatch() override {
        ::close(m_fd);
        ::close(m_wakeFd);
    }
    InotifyWatch(const InotifyWatch&) = delete;
    InotifyWatch& operator=(const InotifyWatch&) = delete;

    // A folder already watched gets its existing descriptor back from inotify. When the path now
    // maps to another descriptor, the old reverse entry is dropped first, so m_byWatch keeps
    // exactly one path per descriptor that m_byFolder knows.
    Result<void> add(const std::filesystem::path& folder) override {
        const int wd = ::inotify_add_watch(m_fd, folder.c_str(), kWatchedEvents);
        if (wd < 0) {
            return std::unexpected(addError(errno, folder));
        }
        if (auto old = m_byFolder.find(folder); old != m_byFolder.end() && old->second != wd) {
            m_byWatch.erase(old->second);
        }
        m_byWatch[wd] = folder;
        m_byFolder[folder] = wd;
        return {};
    }

    // Starts at `folder` and stops at the first path not below it. The component-wise ordering of
    // paths keeps a folder's whole subtree contiguous in the map. Sub-folders are ended even when
    // `folder` itself is not watched.
    void remove(const std::filesystem::path& folder) override {
        for (auto it = m_byFolder.lower_bound(folder); it != m_byFolder.end();) {
            if (!isBelow(it->first, folder)) {
                break;
            }
            ::inotify_rm_watch(m_fd, it->second);
            m_byWatch.erase(it->second);
            it = m_byFolder.erase(it);
        }
    }

    bool watches(const std::filesystem::path& folder) const override {
        return m_byFolder.contains(folder);
    }
    size_t count() const override { return m_byFolder.size(); }

    // A missing timeout waits without end (-1). The caller's descriptor joins the poll only when
    // non-negative. A wait cut by a signal (EINTR) is not an error and gives an empty list.
    Result<std::vector<WatchEvent>> next(std::optional<std::chrono::milliseconds> timeout,
                                         int alsoFd) override {
        std::array<pollfd, 3> fds{{{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}, {alsoFd, POLLIN, 0}}};
        const int wait = timeout ? static_cast<int>(timeout->count()) : -1;
        const int ready = ::poll(fds.data(), alsoFd >= 0 ? 3 : 2, wait);
        if (ready < 0 && errno != EINTR) {
            return std::unexpected(errorFromErrno(errno, {}, "cannot wait for folder events"));
        }
        // Reading the eventfd resets its counter to zero, so several wake() calls made before this
        // wait end only this one wait.
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            (void)!::read(m_wakeFd, &count, sizeof count);
        }
        // Events are read only when inotify is readable. A wake, the caller's descriptor or a
        // timeout alone gives an empty list, and the caller looks at its own descriptor.
        if (ready <= 0 || !(fds[0].revents & POLLIN)) {
            return std::vector<WatchEvent>{};
        }
        return readEvents();
    }

    // One write(2) adding 1 to the eventfd counter, with no lock taken.
    void wake() override {
        const std::uint64_t one = 1;
        (void)!::write(m_wakeFd, &one, sizeof one);
    }

private:
    // ENOSPC from inotify_add_watch becomes Busy naming the sysctl, so a caller can tell the watch
    // limit from other failures.
    static Error addError(int error, const std::filesystem::path& folder) {
        if (error == ENOSPC) {
            return Error{ErrorCode::Busy,
                         "the limit of watched folders is reached (fs.inotify.max_user_watches)",
                         folder.string()};
        }
        return errorFromErrno(error, folder.string(), "cannot watch the folder");
    }

    // One read takes as many whole events as fit in 64 KiB. The loop walks records made of the
    // fixed header plus `len` name bytes. The descriptor is non-blocking, so EAGAIN (nothing after
    // all) gives an empty list.
    Result<std::vector<WatchEvent>> readEvents() {
        alignas(inotify_event) std::array<char, 64 * 1024> buffer;
        const ssize_t length = ::read(m_fd, buffer.data(), buffer.size());
        if (length < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                return std::vector<WatchEvent>{};
            }
            return std::unexpected(errorFromErrno(errno, {}, "cannot read folder events"));
        }
        std::vector<WatchEvent> events;
        for (ssize_t at = 0; at < length;) {
            const auto* raw = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            translate(*raw, events);
            at += static_cast<ssize_t>(sizeof(inotify_event) + raw->len);
        }
        return events;
    }

    void translate(const inotify_event& raw, std::vector<WatchEvent>& events) {
        // Overflow is handled before the lookup, since it belongs to no watch.
        if (raw.mask & IN_Q_OVERFLOW) {
            events.push_back({WatchEvent::Kind::Overflow, {}, {}, false});
            return;
        }
        auto found = m_byWatch.find(raw.wd);
        if (found == m_byWatch.end()) {
            return;  // a watch ended already; its last events say nothing more
        }
        const std::filesystem::path folder = found->second;
        // Both maps drop the watch. The IN_IGNORED that later ends the same descriptor then finds
        // nothing and is skipped at the lookup above. inotify_rm_watch is called only when the
        // kernel has not already ended the watch.
        if (raw.mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
            m_byFolder.erase(folder);
            m_byWatch.erase(found);
            if (!(raw.mask & IN_IGNORED)) {
                ::inotify_rm_watch(m_fd, raw.wd);
            }
            events.push_back({WatchEvent::Kind::FolderGone, folder, {}, true});
            return;
        }
        // Events about the watched folder itself carry no name; besides the cases above, they are
        // dropped.
        if (raw.len == 0) {
            return;  // the folder's own attributes or a move of itself: its parent tells
        }
        const bool isFolder = (raw.mask & IN_ISDIR) != 0;
        std::string name(raw.name);
        // The maps are renamed before the event is pushed, so every later event in the batch uses
        // the new paths.
        if (isFolder && (raw.mask & (IN_MOVED_FROM | IN_MOVED_TO))) {
            followFolderMove(raw, folder / name);
        }
        // IN_MOVED_FROM gives MovedAway and IN_DELETE gives Removed. Creation, close-after-write,
        // moved-in and attribute changes all give Written.
        if (raw.mask & IN_MOVED_FROM) {
            events.push_back({WatchEvent::Kind::MovedAway, folder, std::move(name), isFolder});
        } else if (raw.mask & IN_DELETE) {
            events.push_back({WatchEvent::Kind::Removed, folder, std::move(name), isFolder});
        } else {
            events.push_back({WatchEvent::Kind::Written, folder, std::move(name), isFolder});
        }
    }

    // A watched folder moved within the watched folders keeps its watches (they are on the
    // folder, not on its path): the paths of it and of its sub-folders are renamed at once, so
    // that the events that follow in the same read already name the new paths.
    void followFolderMove(const inotify_event& raw, const std::filesystem::path& path) {
        // A move arrives as MOVED_FROM and MOVED_TO sharing one cookie, and the FROM half is kept
        // until the next folder MOVED_TO. A TO with that cookie renames the subtree, and any TO
        // clears the kept half. Only the latest FROM is remembered.
        if (raw.mask & IN_MOVED_FROM) {
            m_movedFrom = {raw.cookie, path};
            return;
        }
        if (m_movedFrom && m_movedFrom->first == raw.cookie) {
            renameBelow(m_movedFrom->second, path);
        }
        m_movedFrom.reset();
    }

    // Collects `from` and everything below it first, then inserts them again under `to`. With from
    // "/w/a" and to "/w/x", "/w/a/b" becomes "/w/x/b". Erasing before inserting keeps new keys out
    // of the range being walked.
    void renameBelow(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::vector<std::pair<std::filesystem::path, int>> moved;
        for (auto it = m_byFolder.lower_bound(from);
             it != m_byFolder.end() && isBelow(it->first, from);) {
            moved.emplace_back(it->first, it->second);
            it = m_byFolder.erase(it);
        }
        for (auto& [path, wd] : moved) {
            const auto renamed = to / path.lexically_relative(from);
            // For `from` itself, lexically_relative gives ".", so to/"." would end in "."; it is
            // trimmed back to `to`. An empty filename (a trailing separator) is trimmed the same
            // way.
            const auto clean = renamed.filename().empty() || renamed.filename() == "."
                                   ? renamed.parent_path()
                                   : renamed;
            m_byFolder[clean] = wd;
            m_byWatch[wd] = clean;
        }
    }

    int m_fd;
    int m_wakeFd;
    // The unmatched MOVED_FROM half of a folder move: its cookie and the old path.
    std::optional<std::pair<std::uint32_t, std::filesystem::path>> m_movedFrom;
    // Kept in step with m_byFolder: each descriptor to its folder's current path.
    std::unordered_map<int, std::filesystem::path> m_byWatch;
    std::map<std::filesystem::path, int> m_byFolder;  // ordered: a folder's sub-folders follow it
};

}  // namespace

Result<std::unique_ptr<FolderWatch>> makeFolderWatch() {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(errorFromErrno(errno, {}, "cannot watch folders"));
    }
    // If the eventfd fails, errno is saved before the inotify descriptor is closed, since close
    // may change errno.
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        const int saved = errno;
        ::close(fd);
        return std::unexpected(errorFromErrno(saved, {}, "cannot watch folders"));
    }
    return std::unique_ptr<FolderWatch>(std::make_unique<InotifyWatch>(fd, wakeFd));
}

}  // namespace qm
