// Reports walk progress from a single-threaded search at most every 100 ms, as the parallel walk
// does, so a user interface is called about as often whichever search runs.
#pragma once

#include <chrono>
#include <functional>

#include "core/walk/parallel_walker.h"

namespace qm {

class ProgressThrottle {
public:
    explicit ProgressThrottle(const std::function<void(const WalkStats&)>& progress)
        : m_progress(progress) {}

    void folder() {
        ++m_stats.folders;
        maybeReport();
    }
    void file() {
        ++m_stats.files;
        maybeReport();
    }
    // While a listing is made: the folders found so far.
    void foldersFound(std::uint64_t folders) {
        m_stats.folders = folders;
        maybeReport();
    }
    void finish() {
        if (m_progress) {
            m_progress(m_stats);
        }
    }

private:
    void maybeReport() {
        if (!m_progress) {
            return;
        }
        auto now = std::chrono::steady_clock::now();
        if (now - m_last >= std::chrono::milliseconds(100)) {
            m_last = now;
            m_progress(m_stats);
        }
    }

    const std::function<void(const WalkStats&)>& m_progress;
    WalkStats m_stats;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

}  // namespace qm
