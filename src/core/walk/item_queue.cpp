#include "core/walk/item_queue.h"

#include <cstring>
#include <limits>
#include <new>

namespace qm {

namespace {

constexpr std::uint32_t kLengthSize = 4;

void storeLength(char* at, std::uint32_t n) {
    for (std::uint32_t i = 0; i < kLengthSize; ++i) {
        at[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    }
}

std::uint32_t loadLength(const char* at) {
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < kLengthSize; ++i) {
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    }
    return n;
}

}  // namespace

ItemQueue::ItemQueue() : m_buffer(kDefaultStep, '\0') {}

bool ItemQueue::pushBytes(std::string_view bytes) {
    if (bytes.empty()) {
        return false;
    }
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max() - kLengthSize) {
        return false;
    }
    const auto n = static_cast<std::uint32_t>(bytes.size());
    std::lock_guard lock(m_mutex);
    if (std::uint64_t{m_write} + n + kLengthSize > m_buffer.size() &&
        !grow(std::uint64_t{n} + kLengthSize)) {
        return false;
    }
    storeLength(m_buffer.data() + m_write, n);
    std::memcpy(m_buffer.data() + m_write + kLengthSize, bytes.data(), n);
    m_write += n + kLengthSize;
    m_count.fetch_add(1, std::memory_order_release);
    return true;
}

bool ItemQueue::pushInteger(std::int32_t value) {
    char bytes[kLengthSize];
    storeLength(bytes, static_cast<std::uint32_t>(value));
    return pushBytes(std::string_view(bytes, kLengthSize));
}

std::optional<std::string> ItemQueue::popBytes() {
    std::lock_guard lock(m_mutex);
    if (m_count.load(std::memory_order_relaxed) == 0) {
        return std::nullopt;
    }
    const std::uint32_t n = takeLength();
    std::string out(m_buffer.data() + m_read, n);
    m_read += n;
    m_count.fetch_sub(1, std::memory_order_release);
    return out;
}

Result<std::int32_t> ItemQueue::popInteger() {
    std::lock_guard lock(m_mutex);
    if (m_count.load(std::memory_order_relaxed) == 0) {
        return fail(ErrorCode::NotFound, "the queue is empty");
    }
    const std::uint32_t n = takeLength();
    const char* item = m_buffer.data() + m_read;
    m_read += n;
    m_count.fetch_sub(1, std::memory_order_release);
    if (n != kLengthSize) {
        return fail(ErrorCode::InvalidData,
                    "the queued item holds " + std::to_string(n) + " bytes, not an integer");
    }
    return static_cast<std::int32_t>(loadLength(item));
}

void ItemQueue::setStep(std::uint32_t kilobytes) {
    std::lock_guard lock(m_mutex);
    m_step = kilobytes == 0 || kilobytes > (std::numeric_limits<std::uint32_t>::max() >> 10)
                 ? kDefaultStep
                 : kilobytes * 1024;
}

std::uint32_t ItemQueue::capacity() const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::uint32_t>(m_buffer.size());
}

std::uint32_t ItemQueue::step() const {
    std::lock_guard lock(m_mutex);
    return m_step;
}

std::uint32_t ItemQueue::readOffset() const {
    std::lock_guard lock(m_mutex);
    return m_read;
}

std::uint32_t ItemQueue::writeOffset() const {
    std::lock_guard lock(m_mutex);
    return m_write;
}

// Called with the lock held and at least one item queued: compacts when the consumed front has
// passed the step, then reads the next item's length and steps over it.
std::uint32_t ItemQueue::takeLength() {
    if (m_step < m_read) {
        compact();
    }
    const std::uint32_t n = loadLength(m_buffer.data() + m_read);
    m_read += kLengthSize;
    return n;
}

// Keeps the unread part and everything after it, adds a step and the extra bytes; on failure
// nothing changes.
bool ItemQueue::grow(std::uint64_t extra) {
    const std::uint64_t kept = m_buffer.size() - m_read;
    const std::uint64_t wanted = kept + m_step + extra;
    if (wanted > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    std::vector<char> bigger;
    try {
        bigger.assign(wanted, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(bigger.data(), m_buffer.data() + m_read, kept);
    m_buffer.swap(bigger);
    m_write -= m_read;
    m_read = 0;
    return true;
}

// Drops the consumed front; the buffer shrinks by it. On failure nothing changes.
void ItemQueue::compact() {
    std::vector<char> smaller;
    try {
        smaller.assign(m_buffer.begin() + m_read, m_buffer.end());
    } catch (const std::bad_alloc&) {
        return;
    }
    m_buffer.swap(smaller);
    m_write -= m_read;
    m_read = 0;
}

}  // namespace qm
