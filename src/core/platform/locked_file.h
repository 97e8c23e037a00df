// A file held under an exclusive advisory kernel lock that other processes see: the path file a
// folder walk writes into and the lock file of the whole-disk jobs. The kernel drops the lock
// when the holder dies, so a crashed program never blocks anyone. The lock is never waited for.
// One backend per system (locked_file_posix.cpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

class LockedFile {
public:
    enum class Lock {
        Held,           // this descriptor holds the lock
        HeldElsewhere,  // another descriptor (another program or walk) holds it
        Unsupported,    // the volume refused to lock (lockError() says why); written all the same
    };

    // Opens `file` for reading and writing, creating it (and its folders) when missing, and tries
    // its lock without waiting. An error only when the file cannot be opened.
    static Result<LockedFile> open(const std::filesystem::path& file);

    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&&) = delete;
    LockedFile(const LockedFile&) = delete;
    ~LockedFile();

    Lock lock() const { return m_lock; }
    const Error& lockError() const { return m_lockError; }

    // Empties the file; `action` words a failure ("cannot empty the path file").
    Result<void> truncate(std::string_view action);
    // Writes all of `bytes` at the end of what this descriptor wrote so far. A volume that takes
    // nothing is full (retrying would spin for ever).
    Result<void> append(std::string_view bytes, std::string_view action);
    // Replaces the file's bytes by `bytes` from offset 0; a failure is left to the caller.
    Result<void> rewrite(std::string_view bytes);
    // Up to `limit` bytes from the start of the file (nothing when it cannot be read).
    std::string head(std::size_t limit) const;
    // Closes the descriptor, which releases the lock.
    Result<void> close(std::string_view action);

private:
    LockedFile(int fd, std::filesystem::path file) : m_fd(fd), m_file(std::move(file)) {}

    int m_fd = -1;
    std::filesystem::path m_file;
    Lock m_lock = Lock::Held;
    Error m_lockError;
};

}  // namespace qm
