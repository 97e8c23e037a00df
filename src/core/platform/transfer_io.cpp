/*
 * Implements TransferIo with direct POSIX calls, and maps errno to an Error naming the path at
 * fault. Files and empty files are created exclusively, so an existing target is an error rather
 * than overwritten. Files start as 0600 and folders as 0700; they get the source's permission bits
 * only once they exist and, for files, once their bytes are written. Descriptor closes on early
 * returns, while copyFile closes explicitly to see the close's own error. processUniqueName builds
 * per-process names from the pid.
 */
#include "core/platform/transfer_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

namespace qm {

namespace {

namespace fs = std::filesystem;

// What a volume says when it cannot hold a permission bit: FAT refuses the change, some FUSE
// volumes do not implement it. `cp` goes on in both cases, and so does a copy.
bool permissionsUnheld(int error) {
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// Owns one descriptor and closes it on destruction unless release has already closed it; -1 means
// nothing is held.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }
    // The close of a written file reports the write-back failures of some volumes.
    int release() { return ::close(std::exchange(m_fd, -1)); }

private:
    int m_fd;
};

// Loops because write may accept fewer bytes than asked. EINTR retries, and any other error stops
// with the target named.
Result<void> writeAll(int fd, const char* data, ssize_t size, const fs::path& target) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return std::unexpected(errorFromErrno(errno, target.string()));
        }
        data += written;
        size -= written;
    }
    return {};
}

Result<void> copyBytes(int from, int to, const fs::path& source, const fs::path& target) {
    // Reads 64 KiB at a time. A short read just passes fewer bytes on, and zero means end of file.
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::unexpected(errorFromErrno(errno, source.string()));
        }
        if (got == 0) {
            return {};
        }
        if (auto written = writeAll(to, buffer.data(), got, target); !written) {
            return written;
        }
    }
}

Result<void> keepPermissions(int fd, mode_t mode, const fs::path& target) {
    if (::fchmod(fd, mode) != 0 && !permissionsUnheld(errno)) {
        return std::unexpected(errorFromErrno(errno, target.string()));
    }
    return {};
}

class SystemTransferIo final : public TransferIo {
public:
    Result<void> copyFile(const fs::path& source, const fs::path& target) override {
        // With O_NOFOLLOW, a source that is a symbolic link fails to open instead of having the
        // file it points to copied.
        Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        struct stat status {};
        if (from.get() < 0 || ::fstat(from.get(), &status) != 0) {
            return std::unexpected(errorFromErrno(errno, source.string()));
        }
        // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
        const mode_t mode = status.st_mode & 07777;
        // O_EXCL makes any existing target, a dangling link included, an error.
        Descriptor to(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (to.get() < 0) {
            return std::unexpected(errorFromErrno(errno, target.string()));
        }
        if (auto copied = copyBytes(from.get(), to.get(), source, target); !copied) {
            return copied;
        }
        // Applied only after all bytes are in, so the target stays 0600 while it is partial.
        if (auto kept = keepPermissions(to.get(), mode, target); !kept) {
            return kept;
        }
        if (to.release() != 0) {
            return std::unexpected(errorFromErrno(errno, target.string()));
        }
        return {};
    }

    Result<void> createFolder(const fs::path& target, const fs::path& model) override {
        struct stat status {};
        if (::stat(model.c_str(), &status) != 0) {
            return std::unexpected(errorFromErrno(errno, model.string()));
        }
        // Created 0700 and set to the model's bits afterwards, the same order copyFile uses.
        if (::mkdir(target.c_str(), 0700) != 0) {
            return std::unexpected(errorFromErrno(errno, target.string()));
        }
        if (::chmod(target.c_str(), status.st_mode & 07777) != 0 && !permissionsUnheld(errno)) {
            return std::unexpected(errorFromErrno(errno, target.string()));
        }
        return {};
    }

    Result<void> copyLink(const fs::path& source, const fs::path& target) override {
        std::error_code error;
        // read_symlink gives the link's stored text, so a relative link stays relative in the
        // copy.
        const fs::path pointsTo = fs::read_symlink(source, error);
        if (error) {
            return std::unexpected(errorFromErrno(error.value(), source.string()));
        }
        if (::symlink(pointsTo.c_str(), target.c_str()) != 0) {
            return std::unexpected(errorFromErrno(errno, target.string()));
        }
        return {};
    }

    Result<void> createEmptyFile(const fs::path& target) override {
        Descriptor created(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (created.get() < 0 || created.release() != 0) {
            return std::unexpected(errorFromErrno(errno, target.string()));
        }
        return {};
    }

    Result<void> copyTimes(const fs::path& source, const fs::path& target) override {
        struct stat status {};
        if (::lstat(source.c_str(), &status) != 0) {
            return std::unexpected(errorFromErrno(errno, source.string()));
        }
        // Both access and modification times come from the source entry itself (lstat).
        // AT_SYMLINK_NOFOLLOW sets them on a link rather than on what it points to.
        const std::array<timespec, 2> times{status.st_atim, status.st_mtim};
        if (::utimensat(AT_FDCWD, target.c_str(), times.data(), AT_SYMLINK_NOFOLLOW) != 0) {
            return std::unexpected(errorFromErrno(errno, target.string()));
        }
        return {};
    }

    Result<void> removeEntry(const fs::path& entry) override {
        struct stat status {};
        if (::lstat(entry.c_str(), &status) != 0) {
            // A missing entry is success here, and also when it vanishes between the lstat and the
            // removal.
            return errno == ENOENT ? Result<void>{}
                                   : std::unexpected(errorFromErrno(errno, entry.string()));
        }
        const int removed =
            S_ISDIR(status.st_mode) ? ::rmdir(entry.c_str()) : ::unlink(entry.c_str());
        if (removed != 0 && errno != ENOENT) {
            return std::unexpected(errorFromErrno(errno, entry.string()));
        }
        return {};
    }
};

}  // namespace

std::unique_ptr<TransferIo> makeSystemTransferIo() {
    return std::make_unique<SystemTransferIo>();
}

// The pid keeps the name distinct among running processes; two calls in one process with one
// prefix return the same name.
std::string processUniqueName(std::string_view prefix) {
    return std::string(prefix) + std::to_string(::getpid());
}

}  // namespace qm
