/*
 * Wraps a process as a pidfd where the kernel supports pidfd_open, or as its bare pid otherwise.
 * open chooses the form once, and isAlive and signal then branch on usesPidfd: they either poll
 * the pidfd or use kill and the state letter in /proc/<pid>/stat. The handle owns the descriptor:
 * a move hands it over and the destructor closes it.
 */
#include "core/platform/process_handle.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

namespace {

int pidfdOpen(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool pidfdSendSignal(int fd, int signal) {
    return ::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0) == 0;
}

// A pidfd turns readable when its process ends.
bool pidfdEnded(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

bool isZombie(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (f == nullptr) {
        return false;
    }
    char buffer[512] = {};
    size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    std::string_view text(buffer, n);
    auto close = text.rfind(')');
    // The name in parentheses may itself hold ')' or spaces, so the state letter is found two
    // places past the last ')': in "42 (a) b) Z 1" it is 'Z'.
    return close != std::string_view::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Without pidfds: a child that has ended but was not reaped yet still answers kill(0).
bool pidAlive(pid_t pid) {
    // kill(0) also fails for a process this user may not signal, so such a process reads as not
    // alive here.
    return ::kill(pid, 0) == 0 && !isZombie(pid);
}

}  // namespace

std::optional<ProcessHandle> ProcessHandle::open(pid_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    int fd = pidfdOpen(pid);
    if (fd >= 0) {
        return ProcessHandle(pid, fd);
    }
    // Only a kernel without the call falls back to the bare pid; any other failure, such as no
    // process having that pid, gives nullopt.
    if (errno == ENOSYS && pidAlive(pid)) {
        return ProcessHandle(pid, -1);  // an old kernel: the pid is all there is
    }
    return std::nullopt;
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : m_pid(other.m_pid), m_fd(std::exchange(other.m_fd, -1)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_pid = other.m_pid;
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

ProcessHandle::~ProcessHandle() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool ProcessHandle::isAlive() const {
    return usesPidfd() ? !pidfdEnded(m_fd) : pidAlive(m_pid);
}

bool ProcessHandle::signal(int signal) const {
    if (usesPidfd()) {
        return !pidfdEnded(m_fd) && pidfdSendSignal(m_fd, signal);
    }
    return ::kill(m_pid, signal) == 0;
}

}  // namespace qm
