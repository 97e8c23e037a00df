// Objects waiting for their writer to finish: an editor's save is a burst of events (a temporary
// written, renamed over the file, attributes set), so each object is looked at once, a settle
// time after its last event. A file written without pause is still looked at once the longest
// wait has passed since its first event. An object the guard failed to mend waits here for its
// next try as well, so that a new write in the meantime brings that try forward.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace qm::guard {

class SettleQueue {
public:
    using Clock = std::chrono::steady_clock;

    explicit SettleQueue(std::chrono::milliseconds settle) : m_settle(settle) {}

    void touch(const std::filesystem::path& object, Clock::time_point now);
    // Looks at `object` again once `wait` has passed; an object already waiting (written again
    // while it was looked at) keeps its earlier time.
    void retryAfter(const std::filesystem::path& object, Clock::time_point now,
                    std::chrono::milliseconds wait);
    // The objects whose time has come, taken out of the queue.
    std::vector<std::filesystem::path> takeDue(Clock::time_point now);
    // How long until the next object is due; nullopt when none waits.
    std::optional<std::chrono::milliseconds> untilNext(Clock::time_point now) const;
    bool empty() const { return m_waiting.empty(); }

private:
    struct Waiting {
        Clock::time_point first;
        Clock::time_point due;
    };
    Clock::time_point dueOf(const Waiting& waiting) const;

    std::chrono::milliseconds m_settle;
    std::map<std::filesystem::path, Waiting> m_waiting;
};

}  // namespace qm::guard
