#include "core/platform/atomic_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "core/platform/discard_temporary.h"

namespace qm {

namespace {

class SystemAtomicWriter final : public AtomicFileWriter {
public:
    SystemAtomicWriter(std::filesystem::path file, std::string temp, int fd, Durability durability)
        : m_file(std::move(file)), m_temp(std::move(temp)), m_fd(fd), m_durability(durability) {}
    ~SystemAtomicWriter() override {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (!m_committed && !m_discarded) {
            ::unlink(m_temp.c_str());
        }
    }

    Result<void> append(std::string_view bytes) override {
        if (m_error) {
            return std::unexpected(*m_error);
        }
        for (size_t done = 0; done < bytes.size();) {
            ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                // A write that takes nothing would be retried for ever: a full volume.
                return failWith(n < 0 ? errno : ENOSPC);
            }
            done += static_cast<size_t>(n);
        }
        return {};
    }

    Result<void> commit() override {
        if (m_error) {
            return takeBack();
        }
        if (m_durability == Durability::Synced && ::fsync(m_fd) != 0) {
            failWith(errno);
            return takeBack();
        }
        int rc = ::close(m_fd);
        m_fd = -1;
        if (rc != 0 || !putInPlace()) {
            failWith(errno);
            return takeBack();
        }
        m_committed = true;
        return {};
    }

private:
    // A scratch file trades places with its old copy, which then goes: renaming over a file makes
    // ext4 write the new one out before the rename returns (its guard for programs that skip the
    // sync), a wait of a fifth of a second for the 150 MB path file of a large walk, which the
    // scratch file does not want. Only a regular file is traded: anything else at the final name
    // is left where it is, and the rename reports why it cannot be replaced.
    bool putInPlace() {
        struct stat old {};
        if (m_durability == Durability::Scratch && ::lstat(m_file.c_str(), &old) == 0 &&
            S_ISREG(old.st_mode) &&
            ::renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, m_file.c_str(), RENAME_EXCHANGE) == 0) {
            ::unlink(m_temp.c_str());  // the old copy; if it stays, the next write removes it
            return true;
        }
        return std::rename(m_temp.c_str(), m_file.c_str()) == 0;
    }

    std::unexpected<Error> failWith(int e) {
        m_error = errorFromErrno(e, m_file.string(), "cannot write the file");
        return std::unexpected(*m_error);
    }

    // A failed commit removes the temporary at once, so that a refused removal is reported
    // with the failure; the next writer of the same file reuses and removes what is left.
    std::unexpected<Error> takeBack() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (!m_discarded) {
            m_discarded = true;
            m_error = discardTemporary(*m_error, m_temp);
        }
        return std::unexpected(*m_error);
    }

    std::filesystem::path m_file;
    std::string m_temp;
    int m_fd;
    Durability m_durability;
    bool m_committed = false;
    bool m_discarded = false;
    std::optional<Error> m_error;
};

}  // namespace

Result<std::unique_ptr<AtomicFileWriter>> openSystemAtomicWriter(const std::filesystem::path& file,
                                                                 Durability durability) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    // An interrupted write of the same file left this temporary: it goes now.
    std::string temp = file.string() + ".part";
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(errorFromErrno(errno, file.string(), "cannot create the file"));
    }
    return std::make_unique<SystemAtomicWriter>(file, std::move(temp), fd, durability);
}

}  // namespace qm
