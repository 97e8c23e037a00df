#include "core/guard/settle_queue.h"

#include <algorithm>

namespace qm::guard {

namespace {

// A file written without pause is looked at after this many settle times at the latest.
constexpr int kLongestWaits = 4;

}  // namespace

void SettleQueue::touch(const std::filesystem::path& object, Clock::time_point now) {
    auto [it, added] = m_waiting.try_emplace(object, Waiting{now, now + m_settle});
    if (!added) {
        it->second.due = now + m_settle;
    }
}

void SettleQueue::retryAfter(const std::filesystem::path& object, Clock::time_point now,
                             std::chrono::milliseconds wait) {
    // Counted from the try's own time, the longest wait does not cut it short, and a write
    // meanwhile still brings it down to one settle time.
    m_waiting.try_emplace(object, Waiting{now + wait, now + wait});
}

SettleQueue::Clock::time_point SettleQueue::dueOf(const Waiting& waiting) const {
    return std::min(waiting.due, waiting.first + m_settle * kLongestWaits);
}

std::vector<std::filesystem::path> SettleQueue::takeDue(Clock::time_point now) {
    std::vector<std::filesystem::path> due;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (dueOf(it->second) <= now) {
            due.push_back(it->first);
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

std::optional<std::chrono::milliseconds> SettleQueue::untilNext(Clock::time_point now) const {
    std::optional<Clock::time_point> next;
    for (const auto& [object, waiting] : m_waiting) {
        const auto due = dueOf(waiting);
        next = next ? std::min(*next, due) : due;
    }
    if (!next) {
        return std::nullopt;
    }
    // Rounded up: a wait that ends a moment early would only wake the loop for nothing.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
    return std::max(left, std::chrono::milliseconds(0));
}

}  // namespace qm::guard
