// The reads a walk makes of the entries it lists (their records, the folders' desktop.ini), done
// on threads of their own so the walkers only list folders. The pool is sized for the disk, not
// for the processor: on a cold cache every read waits for the disk, and the disk answers many
// waiting requests together far faster than one after the other, so many readers keep many
// reads in flight; on a warm cache a read is a few microseconds of processor time, and readers
// beyond the cores only fight over them. So the depth adapts to the read latency it observes
// (see ReadPool::pace): it starts at kMinReaders and doubles, up to kMaxReaders, while reads wait
// for the disk or tasks pile up in the queue (a busy processor hides the disk's latency inside
// each reader's time slice, but not the backlog), and falls back one reader at a time while the
// cache answers them. When the queue is full the walker reads the task itself: listing never
// waits for the readers, and the walkers' share of the processor keeps reading.
//
// While the cache answers, handing reads over costs more than the reads: a copy of the names, a
// second handle of the folder and a thread's wake-up per folder. So the walkers read their own
// folders as long as cacheAnswers() says so, and report how long that took (noteReads); a walk
// starts that way, and the first reads that wait for the disk turn the pool on for the rest of
// the walk: a cold tree answers some stretches from the read-ahead, and going back and forth
// would leave the walkers waiting on the disk at every cold folder after them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace qm {

class ReadTask {
public:
    virtual ~ReadTask() = default;
    // Runs on reader `reader` (0 to ReadPool::readers() - 1; one task at a time per reader) and
    // returns how many reads it made, by which the pool paces itself.
    virtual std::size_t run(int reader) = 0;
};

// The share of the machine's processors (0 to 1) the program used since the last call, or
// nothing when too little time has passed to tell.
using ProcessorUse = std::function<std::optional<double>()>;

// The program's own use, measured with its processor clock; each call made from a new object
// measures from its construction.
class ProgramProcessorUse {
public:
    ProgramProcessorUse();
    std::optional<double> operator()();

private:
    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_wallMark;
    std::clock_t m_processorMark;
};

class ReadPool {
public:
    static constexpr int kMinReaders = 2;
    // About what the fastest walkers keep in flight on a cold cache of this kind of machine;
    // past it the disk queue is full and more readers only add threads.
    static constexpr int kMaxReaders = 32;
    // Tasks waiting at most, so a walk holds a bounded number of open folders and names.
    static constexpr std::size_t kMaxQueued = 256;
    // A read slower than this, on average over a task, waited for the disk; one faster than
    // kFromCache came from the cache.
    static constexpr std::chrono::microseconds kWaitedForDisk{20};
    static constexpr std::chrono::microseconds kFromCache{5};

    // A pool turns on only when the processor has room (see noteReads): `processorUse` says how
    // much of it the program takes; empty, the program's own use is measured.
    explicit ReadPool(std::stop_token stop, int maxReaders = kMaxReaders,
                      ProcessorUse processorUse = {});
    ~ReadPool();
    ReadPool(const ReadPool&) = delete;
    ReadPool& operator=(const ReadPool&) = delete;

    int readers() const { return m_maxReaders; }
    // Queues a task; when kMaxQueued already wait, runs it at once on the calling thread as
    // reader `caller` (which the caller gives a number from readers() on). Once stopped, tasks
    // are dropped unrun.
    void submit(std::unique_ptr<ReadTask> task, int caller);
    // Waits until every task submitted has run (or, stopped, until the running ones end), then
    // ends the readers. Submitting afterwards is not allowed.
    void finish();
    // Whether reads come from the cache: callers then read themselves rather than submit.
    bool cacheAnswers() const { return m_cacheAnswers.load(std::memory_order_relaxed); }
    // How long `reads` reads made outside the pool took, by which it paces itself as by its own.
    // While the walkers read themselves, it takes kSlowInARow folders in a row whose reads waited
    // to hand the reads over: with more walkers than cores, a walker that loses the processor in
    // the middle of a folder makes that one folder look slow on the warmest cache, while on a
    // cold one nearly every folder is. And the processor must have room: when the walkers'
    // waits keep the processor busy anyway (a disk that answers in microseconds, whose reads
    // cost more processor time in the kernel than they wait), handing reads to more threads
    // only adds their hand-over and wake-ups, measured at a fifth more time on a cold walk of
    // a million files on such a disk. The processor is judged from its second look on: the
    // first spans the walk's start, where it idles however fast the disk is.
    void noteReads(std::chrono::nanoseconds elapsed, std::size_t reads);
    static constexpr int kSlowInARow = 8;
    // Above this share of the processors the walk counts as held by the processor, not the disk.
    static constexpr double kBusyProcessor = 0.75;
    // The most readers that took tasks at once during the pool's life.
    int peakActiveReaders() const { return m_peakActive.load(std::memory_order_relaxed); }

private:
    void startReaders();
    void work(int reader);
    std::unique_ptr<ReadTask> take(int reader);
    void pace(std::chrono::nanoseconds elapsed, std::size_t reads);
    void deepen();  // with m_mutex held

    const int m_maxReaders;
    std::mutex m_mutex;
    std::condition_variable m_taskReady;  // active readers wait here for tasks
    std::condition_variable m_paused;     // readers beyond the depth wait here
    std::deque<std::unique_ptr<ReadTask>> m_queue;
    std::atomic<int> m_active;  // readers that may take tasks; changed under m_mutex
    std::atomic<int> m_peakActive;
    std::atomic<bool> m_cacheAnswers{true};
    std::atomic<int> m_slowInARow{0};
    std::atomic<bool> m_firstLook{true};
    bool m_closing = false;
    bool m_stopped = false;
    std::vector<std::jthread> m_threads;
    std::stop_callback<std::function<void()>> m_onStop;
    ProcessorUse m_processorUse;
};

}  // namespace qm
