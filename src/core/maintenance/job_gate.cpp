#include "core/maintenance/job_gate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace qm {

JobGate::Ticket::~Ticket() {
    if (m_fd >= 0) {
        ::ftruncate(m_fd, 0);
        ::close(m_fd);  // closing the descriptor releases the lock
    }
}

Result<JobGate::Ticket> JobGate::tryEnter(std::string_view jobName) const {
    std::error_code ec;
    std::filesystem::create_directories(m_lockFile.parent_path(), ec);
    int fd = ::open(m_lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(errorFromErrno(errno, m_lockFile.string()));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        char running[256] = {};
        ssize_t n = ::pread(fd, running, sizeof running - 1, 0);
        ::close(fd);
        if (e != EWOULDBLOCK) {
            return std::unexpected(errorFromErrno(e, m_lockFile.string()));
        }
        std::string name = n > 0 ? std::string(running, static_cast<size_t>(n)) : "another job";
        return fail(ErrorCode::Busy, "a whole-disk job is already running (" + name +
                                         "); start this one when it has finished");
    }
    ::ftruncate(fd, 0);
    if (::pwrite(fd, jobName.data(), jobName.size(), 0) < 0) {
        // The name is only for the message of a refused job; the lock itself is held.
    }
    return Ticket(fd);
}

JobGate diskJobGate(const std::filesystem::path& programFolder) {
    return JobGate(programFolder / "data" / ".disk-job.lock");
}

}  // namespace qm
