#include "core/walk/read_pool.h"

#include <algorithm>

namespace qm {

namespace {

// A shorter look at the processor clock says little: its ticks are coarse.
constexpr auto kShortestLook = std::chrono::milliseconds(50);

}  // namespace

ProgramProcessorUse::ProgramProcessorUse()
    : m_wallMark(std::chrono::steady_clock::now()), m_processorMark(std::clock()) {}

std::optional<double> ProgramProcessorUse::operator()() {
    std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    const std::clock_t processor = std::clock();
    const std::chrono::duration<double> wall = now - m_wallMark;
    if (wall < kShortestLook || processor == static_cast<std::clock_t>(-1)) {
        return std::nullopt;
    }
    const double used = static_cast<double>(processor - m_processorMark) / CLOCKS_PER_SEC;
    m_wallMark = now;
    m_processorMark = processor;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return used / wall.count() / cores;
}

ReadPool::ReadPool(std::stop_token stop, int maxReaders, ProcessorUse processorUse)
    : m_maxReaders(std::max(1, maxReaders)),
      m_active(std::min(kMinReaders, m_maxReaders)),
      m_peakActive(m_active.load()),
      m_onStop(stop, std::function<void()>([this] {
                   std::lock_guard lock(m_mutex);
                   m_stopped = true;
                   m_taskReady.notify_all();
                   m_paused.notify_all();
               })),
      m_processorUse(processorUse
                         ? std::move(processorUse)
                         : [own = std::make_shared<ProgramProcessorUse>()] { return (*own)(); }) {}

// With m_mutex held. A walk whose reads all come from the cache never hands one over, so the
// readers start with the first task rather than with every search.
void ReadPool::startReaders() {
    if (!m_threads.empty()) {
        return;
    }
    m_threads.reserve(static_cast<std::size_t>(m_maxReaders));
    for (int i = 0; i < m_maxReaders; ++i) {
        m_threads.emplace_back([this, i] { work(i); });
    }
}

ReadPool::~ReadPool() {
    finish();
}

void ReadPool::submit(std::unique_ptr<ReadTask> task, int caller) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return;
        }
        if (m_queue.size() < kMaxQueued) {
            startReaders();
            m_queue.push_back(std::move(task));
            if (m_queue.size() > kMaxQueued / 2) {
                deepen();  // the readers fall behind
            }
            m_taskReady.notify_one();
            return;
        }
    }
    task->run(caller);
}

void ReadPool::finish() {
    std::vector<std::jthread> readers;
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_taskReady.notify_all();
        m_paused.notify_all();
        readers = std::move(m_threads);
    }
    readers.clear();  // joins
    std::lock_guard lock(m_mutex);
    m_queue.clear();  // what a stop left unrun
}

// The next task for `reader`, or nothing when the reader is to end: stopped, or closing with
// nothing left to run.
std::unique_ptr<ReadTask> ReadPool::take(int reader) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopped) {
            return nullptr;
        }
        if (reader >= m_active.load(std::memory_order_relaxed)) {
            if (m_closing && m_queue.empty()) {
                return nullptr;
            }
            // A task's wake-up that reached a reader the depth has just left out goes on to one
            // that may take it.
            if (!m_queue.empty()) {
                m_taskReady.notify_one();
            }
            m_paused.wait(lock);
            continue;
        }
        if (!m_queue.empty()) {
            break;
        }
        if (m_closing) {
            m_paused.notify_all();  // the readers left out end too
            return nullptr;
        }
        m_taskReady.wait(lock);
    }
    auto task = std::move(m_queue.front());
    m_queue.pop_front();
    if (m_closing && m_queue.empty()) {
        m_paused.notify_all();
        m_taskReady.notify_all();
    }
    return task;
}

void ReadPool::work(int reader) {
    while (auto task = take(reader)) {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t reads = task->run(reader);
        task.reset();
        pace(std::chrono::steady_clock::now() - start, reads);
    }
}

void ReadPool::noteReads(std::chrono::nanoseconds elapsed, std::size_t reads) {
    if (reads == 0 || !cacheAnswers()) {
        pace(elapsed, reads);
        return;
    }
    if (elapsed / reads <= kWaitedForDisk) {
        m_slowInARow.store(0, std::memory_order_relaxed);
        return;
    }
    // Asked at every kSlowInARow-th slow folder in a row: the clock is a system call.
    if ((m_slowInARow.fetch_add(1, std::memory_order_relaxed) + 1) % kSlowInARow != 0) {
        return;
    }
    const std::optional<double> used = m_processorUse();
    if (!used) {
        return;
    }
    // The first look covers the walk's start, when the walkers know a few folders between them
    // and leave the processor idle whatever the disk does: it only starts the next look's span.
    if (m_firstLook.exchange(false, std::memory_order_relaxed)) {
        return;
    }
    if (*used < kBusyProcessor) {
        pace(elapsed, reads);
    } else {
        m_slowInARow.store(0, std::memory_order_relaxed);
    }
}

// Doubling on slow reads reaches a full disk queue within a few folders of a cold walk; taking
// readers back one at a time keeps a warm stretch between cold ones from emptying the queue.
void ReadPool::pace(std::chrono::nanoseconds elapsed, std::size_t reads) {
    if (reads == 0) {
        return;
    }
    const auto perRead = elapsed / reads;
    const int active = m_active.load(std::memory_order_relaxed);
    const int fewest = std::min(kMinReaders, m_maxReaders);
    if (perRead > kWaitedForDisk) {
        m_cacheAnswers.store(false, std::memory_order_relaxed);
        if (active < m_maxReaders) {
            std::lock_guard lock(m_mutex);
            deepen();
        }
    } else if (perRead < kFromCache && active > fewest) {
        std::lock_guard lock(m_mutex);
        if (m_queue.size() <= kMaxQueued / 2) {
            m_active.store(std::max(fewest, m_active.load() - 1));
        }
    }
}

void ReadPool::deepen() {
    const int more = std::min(m_maxReaders, m_active.load() * 2);
    if (more != m_active.load()) {
        m_active.store(more);
        m_peakActive.store(std::max(m_peakActive.load(), more));
        m_paused.notify_all();
    }
}

}  // namespace qm
