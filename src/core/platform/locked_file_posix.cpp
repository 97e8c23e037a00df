// The POSIX backend of LockedFile: open(2), flock(2), ftruncate(2), write(2).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "core/platform/locked_file.h"

namespace qm {

// A failed folder creation is ignored, because open then reports it. The lock try never waits.
// EWOULDBLOCK means another open file holds the lock; any other errno is taken as the volume
// refusing locks. Either way the file is returned open.
Result<LockedFile> LockedFile::open(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(errorFromErrno(errno, file.string()));
    }
    // Wrapped before flock, so the descriptor is closed by the destructor on every path out.
    LockedFile opened(fd, file);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        opened.m_lock = e == EWOULDBLOCK ? Lock::HeldElsewhere : Lock::Unsupported;
        opened.m_lockError = errorFromErrno(e, file.string());
    }
    return opened;
}

LockedFile::LockedFile(LockedFile&& other) noexcept
    : m_fd(other.m_fd),
      m_file(std::move(other.m_file)),
      m_lock(other.m_lock),
      m_lockError(std::move(other.m_lockError)) {
    // The moved-from object then closes nothing in its destructor.
    other.m_fd = -1;
}

LockedFile::~LockedFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

Result<void> LockedFile::truncate(std::string_view action) {
    if (::ftruncate(m_fd, 0) != 0) {
        return std::unexpected(errorFromErrno(errno, m_file.string(), action));
    }
    return {};
}

// Loops until every byte is written: a partial write continues from where it stopped, and EINTR
// retries. A write that takes 0 bytes is reported as ENOSPC.
Result<void> LockedFile::append(std::string_view bytes, std::string_view action) {
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) {
            return std::unexpected(errorFromErrno(errno, m_file.string(), action));
        }
        if (n == 0) {
            return std::unexpected(errorFromErrno(ENOSPC, m_file.string(), action));
        }
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        }
    }
    return {};
}

Result<void> LockedFile::rewrite(std::string_view bytes) {
    // Truncates, then writes once at offset 0, apart from the descriptor's position. A short
    // pwrite is not retried.
    if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, bytes.data(), bytes.size(), 0) < 0) {
        return std::unexpected(errorFromErrno(errno, m_file.string()));
    }
    return {};
}

std::string LockedFile::head(std::size_t limit) const {
    std::string bytes(limit, '\0');
    // One pread from offset 0, so the append position is untouched. A failure or an empty file
    // gives an empty string.
    ssize_t n = ::pread(m_fd, bytes.data(), limit, 0);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

Result<void> LockedFile::close(std::string_view action) {
    int rc = ::close(m_fd);
    // The descriptor is marked closed even when close fails, so the destructor never closes it a
    // second time.
    m_fd = -1;
    if (rc != 0) {
        return std::unexpected(errorFromErrno(errno, m_file.string(), action));
    }
    return {};
}

}  // namespace qm
