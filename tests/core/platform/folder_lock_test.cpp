// Folder locks between programs (real processes) and between threads, on every volume: a held
// lock makes others wait and then report Busy, a dead holder blocks no one, and the thread that
// holds a lock may take it again.
#include "core/platform/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/test_volume.h"

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// A child process that takes the folder's lock, says so through a pipe and then sleeps.
pid_t holdInChild(const std::filesystem::path& folder) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        auto lock = lockFolder(folder, 1s);
        const char byte = lock ? 'y' : 'n';
        (void)::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    ::close(ready[0]);
    ::close(ready[1]);
    return child;
}

class FolderLockTest : public VolumeTest {};

TEST_P(FolderLockTest, AnotherProgramsLockMakesUsWaitThenSayBusyAndDiesWithItsHolder) {
    const pid_t child = holdInChild(fresh());
    auto refused = lockFolder(fresh(), 200ms);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::Busy);
    EXPECT_EQ(refused.error().path, fresh().string());

    ::kill(child, SIGKILL);  // a crashed holder
    ::waitpid(child, nullptr, 0);
    auto taken = lockFolder(fresh(), 2s);
    ASSERT_TRUE(taken) << taken.error().message;
}

TEST_P(FolderLockTest, TheHoldingThreadMayNestAndOtherThreadsWait) {
    auto outer = lockFolder(fresh());
    ASSERT_TRUE(outer);
    auto inner = lockFolder(fresh(), 100ms);
    ASSERT_TRUE(inner) << "the same thread takes its own lock again";
    inner->release();

    std::atomic<bool> otherHasIt = false;
    std::jthread other([&] {
        auto lock = lockFolder(fresh(), 5s);
        otherHasIt = lock.has_value();
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(otherHasIt) << "still held by the outer lock";
    outer->release();
    other.join();
    EXPECT_TRUE(otherHasIt);

    auto again = lockFolder(fresh(), 100ms);
    EXPECT_TRUE(again) << "released by every holder";
}

TEST(FolderLock, AMissingFolderIsNotFound) {
    auto lock = lockFolder("/nonexistent/quillmark-lock-test", 10ms);
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.error().code, ErrorCode::NotFound);
}

INSTANTIATE_TEST_SUITE_P(Volumes, FolderLockTest, kAllVolumes, VolumeKindName());

}  // namespace
}  // namespace qm::test
