#include "core/platform/process_handle.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace qm {
namespace {

// A child that waits until its pipe is closed, then leaves.
struct WaitingChild {
    pid_t pid = -1;
    int release = -1;

    WaitingChild() {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[1]);
            char c;
            [[maybe_unused]] ssize_t n = ::read(fds[0], &c, 1);
            ::_exit(0);
        }
        ::close(fds[0]);
        release = fds[1];
    }
    // Lets the child leave and reaps it, so that its pid is free for the next process.
    void endAndReap() {
        ::close(release);
        release = -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ~WaitingChild() {
        if (release >= 0) {
            endAndReap();
        }
    }
};

// A process that sleeps until signalled, started under the pid `wanted` when the kernel lets
// the next pid be chosen; -1 when another pid came.
pid_t startWithPid(pid_t wanted) {
    std::ofstream("/proc/sys/kernel/ns_last_pid") << (wanted - 1);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::pause();
        ::_exit(0);
    }
    if (pid == wanted) {
        return pid;
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

TEST(ProcessHandle, SignalReachesTheCheckedProcess) {
    WaitingChild child;
    auto handle = ProcessHandle::open(child.pid);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(handle->usesPidfd());
    EXPECT_TRUE(handle->isAlive());
    EXPECT_TRUE(handle->signal(SIGTERM));
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    child.release = -1;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_FALSE(handle->isAlive());
}

TEST(ProcessHandle, AnEndedProcessIsNeverSignalledAgainNorItsPidsNextOwner) {
    WaitingChild child;
    auto handle = ProcessHandle::open(child.pid);
    ASSERT_TRUE(handle);
    child.endAndReap();
    EXPECT_FALSE(handle->isAlive());
    EXPECT_FALSE(handle->signal(SIGKILL));

    // The pid given to a new process: the handle still names the one that ended.
    pid_t reused = -1;
    for (int attempt = 0; attempt < 20 && reused < 0; ++attempt) {
        reused = startWithPid(child.pid);
    }
    if (reused < 0) {
        RecordProperty("pid_reuse", "not reached on this machine");
        return;
    }
    EXPECT_FALSE(handle->isAlive());
    EXPECT_FALSE(handle->signal(SIGKILL));
    EXPECT_EQ(::kill(reused, 0), 0) << "the new owner of the pid was signalled";
    ::kill(reused, SIGKILL);
    ::waitpid(reused, nullptr, 0);
}

TEST(ProcessHandle, NoHandleOnAPidThatIsGone) {
    WaitingChild child;
    pid_t pid = child.pid;
    child.endAndReap();
    EXPECT_FALSE(ProcessHandle::open(pid));
}

}  // namespace
}  // namespace qm
