/*
 * Hands out exclusive locks on folders, combining flock on the folder's descriptor with a
 * process-wide table keyed by device and inode. lockFolder waits in the table until no other
 * thread holds the key, reserves it, then takes the kernel lock outside the mutex. The owning
 * thread can lock again, raising the depth. release lowers the depth; at zero it closes the
 * descriptor and wakes waiting threads.
 */
#include "core/platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

// fd is -1 while the kernel lock is still being taken; depth counts nested locks taken by owner.
struct Holder {
    int fd = -1;
    std::thread::id owner;
    int depth = 0;
};

// The kernel sees one lock per process; this table decides which thread of ours has it.
class LockTable {
public:
    std::mutex mutex;
    std::condition_variable released;
    std::map<FolderLock::Key, Holder> holders;
};

LockTable& lockTable() {
    // One table per process, shared by all threads.
    static LockTable table;  // mirrors the kernel's per-process view of the locks
    return table;
}

bool locksUnsupported(int e) {
    return e == ENOLCK || e == ENOTSUP || e == EOPNOTSUPP || e == ENOSYS;
}

// Retries without blocking; pauses go 1, 2, 4, 8, 16 ms, then 20 ms each, until `until`. A volume
// without lock support counts as locked.
Result<void> takeKernelLock(int fd, const std::filesystem::path& folder, Clock::time_point until) {
    auto pause = std::chrono::milliseconds(1);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (locksUnsupported(errno)) {
            return {};
        }
        if (errno != EWOULDBLOCK) {
            return std::unexpected(errorFromErrno(errno, folder.string()));
        }
        if (Clock::now() >= until) {
            return fail(ErrorCode::Busy, "another program is changing this folder; try again",
                        folder.string());
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return {};
}

}  // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept : m_key(other.m_key) {
    // The emptied key makes held() false, so the moved-from lock releases nothing.
    other.m_key = {};
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        m_key = other.m_key;
        other.m_key = {};
    }
    return *this;
}

FolderLock::~FolderLock() {
    release();
}

void FolderLock::release() {
    if (!held()) {
        return;
    }
    LockTable& table = lockTable();
    {
        std::lock_guard guard(table.mutex);
        auto it = table.holders.find(m_key);
        // Only the last nested release drops the entry and closes the descriptor.
        if (it != table.holders.end() && --it->second.depth == 0) {
            if (it->second.fd >= 0) {
                ::close(it->second.fd);  // closing the last descriptor drops the kernel lock
            }
            table.holders.erase(it);
        }
    }
    // Wakes the threads waiting in lockFolder to recheck the table.
    table.released.notify_all();
    m_key = {};
}

Result<FolderLock> lockFolder(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::unexpected(errorFromErrno(errno, folder.string()));
    }
    struct stat st {};
    ::fstat(fd, &st);
    // Device and inode name the folder itself, so two paths to one folder share one lock.
    const FolderLock::Key key{static_cast<unsigned long long>(st.st_dev),
                              static_cast<unsigned long long>(st.st_ino)};
    LockTable& table = lockTable();
    std::unique_lock guard(table.mutex);
    for (;;) {
        auto it = table.holders.find(key);
        if (it == table.holders.end()) {
            break;
        }
        // Reentrant: the owning thread gets a nested lock, and the new descriptor is not needed.
        if (it->second.owner == std::this_thread::get_id()) {
            ++it->second.depth;
            ::close(fd);
            return FolderLock(key);
        }
        // The condition is rechecked after every wake-up; the deadline covers both this wait and
        // the kernel wait.
        if (table.released.wait_until(guard, until) == std::cv_status::timeout) {
            ::close(fd);
            return fail(ErrorCode::Busy, "another task is changing this folder; try again",
                        folder.string());
        }
    }
    // Reserve the folder for this thread, then wait for the other programs without the mutex.
    table.holders[key] = Holder{-1, std::this_thread::get_id(), 1};
    // The mutex is dropped so threads locking other folders are not held up; the reservation keeps
    // other threads out of this one.
    guard.unlock();
    auto taken = takeKernelLock(fd, folder, until);
    guard.lock();
    // On failure the reservation is removed and waiters are woken so they may try.
    if (!taken) {
        table.holders.erase(key);
        guard.unlock();
        table.released.notify_all();
        ::close(fd);
        return std::unexpected(taken.error());
    }
    // Stored only now, so release closes this descriptor and drops the kernel lock.
    table.holders[key].fd = fd;
    return FolderLock(key);
}

}  // namespace qm
