// A thread-safe first-in first-out queue of variable-length items kept back to back in one
// contiguous buffer: each item is a 4-byte little-endian length followed by its bytes. The buffer
// grows by a fixed step plus the item, and the consumed front is reclaimed only once it is larger
// than the step, so a long walk makes few allocations and popping rarely copies.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/error.h"

namespace qm {

class ItemQueue {
public:
    static constexpr std::uint32_t kDefaultStep = 1u << 20;

    ItemQueue();
    ItemQueue(const ItemQueue&) = delete;
    ItemQueue& operator=(const ItemQueue&) = delete;

    // Empty items are refused (false, count unchanged); so is an item the buffer cannot grow for.
    bool pushBytes(std::string_view bytes);
    bool pushText(std::string_view text) { return pushBytes(text); }
    bool pushInteger(std::int32_t value);

    // The front item; nothing when the queue is empty.
    std::optional<std::string> popBytes();
    std::optional<std::string> popText() { return popBytes(); }
    // The front item as an integer: NotFound when the queue is empty, InvalidData (the item is
    // taken all the same, so the queue moves on) when it is not four bytes long.
    Result<std::int32_t> popInteger();

    std::uint32_t count() const { return m_count.load(std::memory_order_acquire); }
    // Growth step and compaction threshold in kilobytes; 0 restores the default of 1 MiB.
    void setStep(std::uint32_t kilobytes);

    // The buffer's bookkeeping, for tests and diagnostics.
    std::uint32_t capacity() const;
    std::uint32_t step() const;
    std::uint32_t readOffset() const;
    std::uint32_t writeOffset() const;

private:
    bool grow(std::uint64_t extra);
    void compact();
    std::uint32_t takeLength();

    mutable std::mutex m_mutex;
    std::vector<char> m_buffer;
    std::uint32_t m_step = kDefaultStep;
    std::uint32_t m_write = 0;
    std::uint32_t m_read = 0;
    std::atomic<std::uint32_t> m_count{0};
};

}  // namespace qm
