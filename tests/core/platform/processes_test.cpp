#include "core/platform/processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(Processes, SameProgramMeansSameUserAndExecutableNameIgnoringCase) {
    std::vector<ProcessInfo> all = {
        {10, 1000, "/usr/bin/quillpeek"}, {11, 1000, "/opt/q/QuillPeek"},
        {12, 1001, "/usr/bin/quillpeek"}, {13, 1000, "/usr/bin/quillpeek-old"},
        {14, 1000, "/usr/bin/quillmark"}, {20, 1000, "/usr/bin/quillpeek"},
    };
    EXPECT_EQ(sameProgramProcesses(all, 20, 1000, "quillpeek"), (std::vector<pid_t>{10, 11}));
}

TEST(Processes, SnapshotListsThisProcessWithItsExecutable) {
    auto all = listProcesses();
    auto self = std::ranges::find_if(all, [](const auto& p) { return p.pid == ::getpid(); });
    ASSERT_NE(self, all.end());
    EXPECT_EQ(self->uid, ::getuid());
    EXPECT_EQ(self->executable, fs::read_symlink("/proc/self/exe"));
}

pid_t startCopy(const fs::path& program) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(program.c_str(), program.c_str(), "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

bool hasExecutable(pid_t pid, const fs::path& program) {
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) == program;
}

// Real processes: two copies of a program under a name of their own, and one under another
// name that must survive.
TEST(Processes, EndOtherInstancesEndsOnlyTheSameProgram) {
    test::TempDir dir;
    fs::path mine = dir / "qm-instance-test";
    fs::path other = dir / "qm-bystander-test";
    fs::copy_file("/bin/sleep", mine);
    fs::copy_file("/bin/sleep", other);
    pid_t a = startCopy(mine);
    pid_t b = startCopy(mine);
    pid_t c = startCopy(other);
    for (auto [pid, program] : {std::pair{a, mine}, {b, mine}, {c, other}}) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!hasExecutable(pid, program) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
    }
    auto ended = endOtherInstances("QM-Instance-Test");
    std::ranges::sort(ended);
    EXPECT_EQ(ended, (std::vector<pid_t>{std::min(a, b), std::max(a, b)}));
    int status = 0;
    for (pid_t pid : {a, b}) {
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGTERM);  // asked politely, and it obeyed
    }
    EXPECT_EQ(::waitpid(c, &status, WNOHANG), 0);  // still running
    ::kill(c, SIGKILL);
    ::waitpid(c, &status, 0);
}

}  // namespace
}  // namespace qm
