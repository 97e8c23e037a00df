// Reading a running job's wait window at known points: a gate that holds the worker inside the
// store's write of chosen objects, and the counts the window shows.
#pragma once

#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "gui/shell/main_window.h"
#include "gui/shell/wait_window.h"
#include "support/failing_platform.h"

namespace qm::test {

// Holds the worker inside the store's write of chosen objects until the test lets it go on, so
// the test can read the wait window at known points of a running job. Letting go of everything
// on destruction keeps a failed test from leaving the worker waiting for good.
class WriteGate {
public:
    // Write number `refused` fails; numbers in `pauses` wait for release().
    FaultRule rule(int refused, std::vector<int> pauses) {
        return [this, refused, pauses](Op op, const std::filesystem::path& path,
                                       std::string_view) -> std::optional<Error> {
            if (op != Op::Write) {
                return std::nullopt;
            }
            const int n = ++m_writes;
            if (n == refused) {
                return Error{ErrorCode::AccessDenied, "refused by the test", path.string()};
            }
            if (std::find(pauses.begin(), pauses.end(), n) != pauses.end()) {
                std::unique_lock lock(m_mutex);
                m_pausedAt = n;
                m_wake.wait(lock, [&] { return m_released >= n; });
            }
            return std::nullopt;
        };
    }
    int pausedAt() {
        std::lock_guard lock(m_mutex);
        return m_pausedAt;
    }
    void release(int upTo) {
        std::lock_guard lock(m_mutex);
        m_released = upTo;
        m_wake.notify_all();
    }
    ~WriteGate() { release(INT_MAX); }

private:
    std::atomic<int> m_writes = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_pausedAt = 0;
    int m_released = 0;
};

struct ShownCounts {
    int done = -1;  // objects handled, or files looked at by a walk
    int failed = -1;
};

// The counts of the open wait window; -1 each while it is closed or shows none.
inline ShownCounts shownCounts(MainWindow& window) {
    if (!window.waitWindow().isOpen()) {
        return {};
    }
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:已处理 (\\d+) 个对象|已查找 \\d+ 个文件夹、(\\d+) 个文件)，失败 (\\d+) 个$"));
    const auto match = pattern.match(window.waitWindow().window()->countText());
    if (!match.hasMatch()) {
        return {};
    }
    const QString done = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    return {done.toInt(), match.captured(3).toInt()};
}

}  // namespace qm::test
