#include "core/walk/read_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace qm {
namespace {

// Counts the runs of each task and the readers running at once.
struct Tally {
    explicit Tally(std::size_t tasks) : runs(tasks) {}
    std::vector<std::atomic<int>> runs;
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};
    std::atomic<bool> readerInRange{true};
};

struct CountedTask final : ReadTask {
    CountedTask(Tally& tally, std::size_t index, int readers, std::chrono::microseconds disk)
        : tally(tally), index(index), readers(readers), disk(disk) {}
    std::size_t run(int reader) override {
        const int now = tally.running.fetch_add(1) + 1;
        for (int seen = tally.mostRunning.load(); now > seen;) {
            tally.mostRunning.compare_exchange_weak(seen, now);
        }
        if (reader < 0 || reader >= readers) {
            tally.readerInRange = false;
        }
        tally.runs[index].fetch_add(1);
        if (disk.count() > 0) {
            std::this_thread::sleep_for(disk);  // stands for a read that waits for the disk
        }
        tally.running.fetch_sub(1);
        return 1;
    }
    Tally& tally;
    std::size_t index;
    int readers;
    std::chrono::microseconds disk;
};

// More tasks than the queue holds, so the submitter reads some itself.
constexpr std::size_t kTasks = ReadPool::kMaxQueued * 8;

TEST(ReadPoolTest, EveryTaskRunsOnceOnAReaderOfThePool) {
    Tally tally(kTasks);
    ReadPool pool(std::stop_token{}, 8);
    for (std::size_t i = 0; i < kTasks; ++i) {
        pool.submit(std::make_unique<CountedTask>(tally, i, pool.readers() + 1,
                                                  std::chrono::microseconds{0}),
                    pool.readers());
    }
    pool.finish();
    for (std::size_t i = 0; i < kTasks; ++i) {
        ASSERT_EQ(tally.runs[i].load(), 1) << i;
    }
    EXPECT_TRUE(tally.readerInRange);
    EXPECT_LE(tally.mostRunning.load(), pool.readers() + 1);
}

// Reads that wait for the disk let more readers in, up to the pool's size and never beyond.
TEST(ReadPoolTest, ReadsThatWaitForTheDiskDeepenThePool) {
    constexpr std::size_t kSlowTasks = 200;
    Tally tally(kSlowTasks);
    ReadPool pool(std::stop_token{}, 8);
    EXPECT_EQ(pool.peakActiveReaders(), ReadPool::kMinReaders);
    for (std::size_t i = 0; i < kSlowTasks; ++i) {
        pool.submit(std::make_unique<CountedTask>(tally, i, pool.readers() + 1,
                                                  ReadPool::kWaitedForDisk * 10),
                    pool.readers());
    }
    pool.finish();
    EXPECT_EQ(pool.peakActiveReaders(), 8);
    EXPECT_LE(tally.mostRunning.load(), 8 + 1);
    for (std::size_t i = 0; i < kSlowTasks; ++i) {
        ASSERT_EQ(tally.runs[i].load(), 1) << i;
    }
}

// A walk starts reading its own folders; a run of folders whose reads wait for the disk hands
// them to the pool for the rest of the walk, however fast later reads are, unless the processor
// is kept busy all the same. One slow folder between fast ones (a walker that lost the
// processor) does not, and neither does the first look at the processor, which spans the
// walk's start.
TEST(ReadPoolTest, TheWalkersReadThemselvesUntilTheDiskIsWaitedFor) {
    std::optional<double> processorUse = ReadPool::kBusyProcessor / 2;
    ReadPool pool(std::stop_token{}, 8, [&] { return processorUse; });
    const auto slow = ReadPool::kWaitedForDisk * 2 * 100;
    EXPECT_TRUE(pool.cacheAnswers());
    for (int i = 0; i < ReadPool::kSlowInARow; ++i) {
        pool.noteReads(slow, 100);
    }
    EXPECT_TRUE(pool.cacheAnswers());  // the walk's start
    processorUse = ReadPool::kBusyProcessor + 0.1;
    for (int i = 0; i < 4 * ReadPool::kSlowInARow; ++i) {
        pool.noteReads(slow, 100);
    }
    EXPECT_TRUE(pool.cacheAnswers());  // the processor was the limit, not the disk
    processorUse = std::nullopt;       // too soon to tell
    for (int i = 0; i < 4 * ReadPool::kSlowInARow; ++i) {
        pool.noteReads(slow, 100);
    }
    EXPECT_TRUE(pool.cacheAnswers());
    processorUse = ReadPool::kBusyProcessor / 2;
    pool.noteReads(ReadPool::kFromCache / 2 * 100, 100);
    pool.noteReads(ReadPool::kFromCache / 2 * 100, 100);
    pool.noteReads((ReadPool::kFromCache + ReadPool::kWaitedForDisk) / 2 * 100, 100);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i + 1 < ReadPool::kSlowInARow; ++i) {
            pool.noteReads(slow, 100);
        }
        pool.noteReads(ReadPool::kFromCache / 2 * 100, 100);
    }
    EXPECT_TRUE(pool.cacheAnswers());
    EXPECT_EQ(pool.peakActiveReaders(), ReadPool::kMinReaders);
    for (int i = 0; i < ReadPool::kSlowInARow; ++i) {
        pool.noteReads(slow, 100);
    }
    EXPECT_FALSE(pool.cacheAnswers());
    EXPECT_EQ(pool.peakActiveReaders(), 2 * ReadPool::kMinReaders);
    for (int i = 0; i < 4 * ReadPool::kMinReaders; ++i) {
        pool.noteReads(ReadPool::kFromCache / 2 * 100, 100);
    }
    EXPECT_FALSE(pool.cacheAnswers());
    pool.finish();
}

// With the readers busy and the queue full the submitter reads the task itself, as the reader
// it names; a stop then drops what waits, and finish() returns.
TEST(ReadPoolTest, AFullQueueIsReadByTheCallerAndAStopDropsWhatWaits) {
    std::stop_source stop;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int started = 0;
    struct Held final : ReadTask {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& released;
        int& started;
        Held(std::mutex& m, std::condition_variable& c, bool& r, int& s)
            : mutex(m), changed(c), released(r), started(s) {}
        std::size_t run(int) override {
            std::unique_lock lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            return 0;
        }
    };
    ReadPool pool(stop.get_token(), 2);
    constexpr int kCaller = 2;
    for (int i = 0; i < 2; ++i) {
        pool.submit(std::make_unique<Held>(mutex, changed, released, started), kCaller);
    }
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started == 2; });  // both readers hold a task
    }
    Tally tally(ReadPool::kMaxQueued + 1);
    for (std::size_t i = 0; i <= ReadPool::kMaxQueued; ++i) {
        pool.submit(
            std::make_unique<CountedTask>(tally, i, kCaller + 1, std::chrono::microseconds{0}),
            kCaller);
    }
    // The last one found the queue full and ran here, at once.
    EXPECT_EQ(tally.runs[ReadPool::kMaxQueued].load(), 1);
    stop.request_stop();
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    pool.finish();
    for (std::size_t i = 0; i < ReadPool::kMaxQueued; ++i) {
        ASSERT_EQ(tally.runs[i].load(), 0) << i;
    }
    EXPECT_TRUE(tally.readerInRange);
}

}  // namespace
}  // namespace qm
