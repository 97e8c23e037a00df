// Advisory kernel locks that serialise read-modify-write of shared state across programs
// (Quillmark, Quillpeek, quillmark-cli and scripts on the same folders). The lock of a folder
// guards its descript.ion, its desktop.ini and the record and memo streams of the objects it
// holds. Locks are flock(2) locks on the folder itself: the kernel drops them when a holder
// dies, so a crashed program never blocks anyone, and they work on ext4 and on ntfs-3g mounts.
//
// Within one process the kernel would let two descriptors of one program block each other, so a
// process-wide table hands each folder's lock to one thread at a time and lets that thread take
// it again (nested operations). Thread-safe.
#pragma once

#include <chrono>
#include <filesystem>

#include "core/platform/error.h"

namespace qm {

// How long a lock is waited for before the operation gives up with Busy.
inline constexpr std::chrono::milliseconds kFolderLockWait{10000};

class FolderLock {
public:
    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    bool held() const { return m_key.inode != 0 || m_key.device != 0; }
    void release();

    struct Key {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        auto operator<=>(const Key&) const = default;
    };

private:
    friend Result<FolderLock> lockFolder(const std::filesystem::path&, std::chrono::milliseconds);
    explicit FolderLock(Key key) : m_key(key) {}
    Key m_key;
};

// Waits up to `wait` for the folder's lock. Busy (naming the folder) when another program or
// thread keeps it longer; NotFound when the folder does not exist. A volume that keeps no locks
// is not an error: the lock is then held in this process only.
Result<FolderLock> lockFolder(const std::filesystem::path& folder,
                              std::chrono::milliseconds wait = kFolderLockWait);

}  // namespace qm
