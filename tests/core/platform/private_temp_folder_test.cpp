// The private temporary folder: readable by its owner only, a fresh name each time, removed with
// everything in it when it goes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/platform/private_temp_folder.h"
#include "core/platform/termination_signal.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(PrivateTempFolder, OwnerOnlyFreshAndRemoved) {
    test::TempDir parent;
    fs::path first;
    {
        auto folder = PrivateTempFolder::create("qm-open-", parent.path());
        ASSERT_TRUE(folder) << folder.error().message;
        auto second = PrivateTempFolder::create("qm-open-", parent.path());
        ASSERT_TRUE(second);
        first = (*folder)->path();
        EXPECT_NE(first, (*second)->path());
        EXPECT_EQ(first.parent_path(), parent.path());
        EXPECT_TRUE(first.filename().string().starts_with("qm-open-"));
        EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
        std::ofstream(first / "copy.txt") << "x";
        fs::create_directories(first / "sub");
    }
    EXPECT_FALSE(fs::exists(first));
}

TEST(PrivateTempFolder, MissingParentIsAnError) {
    test::TempDir parent;
    auto folder = PrivateTempFolder::create("qm-", parent.path() / "missing");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code, ErrorCode::NotFound);
}

pid_t endedProcess() {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(PrivateTempFolder, StaleFoldersOfEndedProcessesGoAndNothingElse) {
    test::TempDir parent;
    test::TempDir outside;
    std::ofstream(outside / "keep.txt") << "x";
    const std::string dead = "qm-open-" + std::to_string(endedProcess()) + "-";
    const std::string alive = "qm-open-" + std::to_string(::getpid()) + "-";
    fs::create_directories(parent / (dead + "aaaaaa") / "sub");
    std::ofstream(parent / (dead + "aaaaaa") / "sub/copy.txt") << "x";
    fs::create_directory_symlink(outside.path(), parent / (dead + "aaaaaa") / "link");
    fs::create_directory_symlink(outside.path(), parent / (dead + "bbbbbb"));
    fs::create_directories(parent / (dead + "cccccc"));
    ASSERT_EQ(::chown((parent / (dead + "cccccc")).c_str(), 12345, 12345), 0);
    fs::create_directories(parent / (alive + "dddddd"));
    fs::create_directories(parent / "qm-open-other");

    EXPECT_EQ(PrivateTempFolder::removeStale("qm-open-", parent.path()), 1u);
    EXPECT_FALSE(fs::exists(parent / (dead + "aaaaaa")));
    EXPECT_TRUE(fs::is_symlink(parent / (dead + "bbbbbb")));  // a link, never followed
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(fs::exists(parent / (dead + "cccccc")));  // another user's
    EXPECT_TRUE(fs::exists(parent / (alive + "dddddd")));
    EXPECT_TRUE(fs::exists(parent / "qm-open-other"));
}

TEST(PrivateTempFolder, NamesCarryTheOwningProcess) {
    test::TempDir parent;
    auto folder = PrivateTempFolder::create("qm-open-", parent.path());
    ASSERT_TRUE(folder);
    EXPECT_TRUE((*folder)->path().filename().string().starts_with(
        "qm-open-" + std::to_string(::getpid()) + "-"));
    EXPECT_EQ(PrivateTempFolder::removeStale("qm-open-", parent.path()), 0u);
    EXPECT_TRUE(fs::exists((*folder)->path()));
}

// SIGTERM arrives as a byte on the pipe instead of ending the process at once, so the program
// closes in the ordinary way and its temporary folder goes with it.
TEST(TerminationSignal, SigtermLetsTheTemporaryFolderGo) {
    test::TempDir parent;
    pid_t child = ::fork();
    if (child == 0) {
        int fd = watchTerminationSignal();
        auto folder = PrivateTempFolder::create("qm-term-", parent.path());
        if (fd < 0 || !folder) {
            ::_exit(2);
        }
        std::ofstream((*folder)->path() / "copy.txt") << "x";
        ::raise(SIGTERM);
        bool seen = takeTerminationSignal(fd);
        folder->reset();  // what closing the window does
        ::_exit(seen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_empty(parent.path()));
}

}  // namespace
}  // namespace qm
