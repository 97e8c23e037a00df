// A handle on one process, taken before it is checked and used for every later look and signal:
// a pidfd where the kernel has them (Linux 5.3 on), so that the process signalled is the one
// checked even when its pid is reused meanwhile by a process that starts in the grace period.
// A kernel without pidfds gets the pid itself (liveness by kill(0), signals by kill), which
// cannot tell a reused pid apart; usesPidfd() says which one a handle has.
#pragma once

#include <sys/types.h>

#include <optional>

namespace qm {

class ProcessHandle {
public:
    // A handle on the process that has `pid` now; nullopt when there is none.
    static std::optional<ProcessHandle> open(pid_t pid);

    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ~ProcessHandle();

    pid_t pid() const { return m_pid; }
    bool usesPidfd() const { return m_fd >= 0; }
    // False once the process has ended (a zombie counts as ended).
    bool isAlive() const;
    // Sends `signal` to this process; false when it has ended (never reaching a process that
    // took its pid since) or the signal is refused.
    bool signal(int signal) const;

private:
    ProcessHandle(pid_t pid, int fd) : m_pid(pid), m_fd(fd) {}
    pid_t m_pid;
    int m_fd;  // -1 on a kernel without pidfds
};

}  // namespace qm
