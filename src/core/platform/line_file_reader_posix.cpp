/*
 * Implements LineFileReader over a plain descriptor. open() accepts only a regular file and hands
 * the descriptor to the object, which closes it unless it has been moved from. next() looks for CR
 * LF in the unreturned bytes of m_buffer. When none is found it calls fill(), which discards the
 * returned prefix and appends one read, and the search resumes near where it stopped. The end of
 * the file yields the rest once as the last line, then nothing.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/platform/line_file_reader.h"

namespace qm {

Result<LineFileReader> LineFileReader::open(const std::filesystem::path& file,
                                            std::size_t bufferSize) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer, so the type check
    // below can refuse it.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::unexpected(errorFromErrno(errno, file.string(), "cannot open the file"));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ErrorCode::InvalidArgument, "not a regular file", file.string());
    }
    // Reads of a regular file never block; clear the flag all the same for slow volumes.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return LineFileReader(fd, file, bufferSize < 2 ? 2 : bufferSize);
}

LineFileReader::LineFileReader(int fd, std::filesystem::path file, std::size_t bufferSize)
    : m_fd(fd), m_file(std::move(file)), m_bufferSize(bufferSize) {}

LineFileReader::LineFileReader(LineFileReader&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_file(std::move(other.m_file)),
      m_buffer(std::move(other.m_buffer)),
      m_start(other.m_start),
      m_bufferSize(other.m_bufferSize),
      m_ended(other.m_ended),
      m_done(other.m_done) {}

LineFileReader::~LineFileReader() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// Grows the buffer by at most m_bufferSize per call. A line longer than the buffer survives
// several fills until its CR LF or the end arrives. On end of file or error the kept bytes stay as
// they were.
Result<bool> LineFileReader::fill() {
    m_buffer.erase(0, std::exchange(m_start, 0));  // the lines already returned
    const std::size_t kept = m_buffer.size();
    m_buffer.resize(kept + m_bufferSize);
    for (;;) {
        ssize_t got = ::read(m_fd, m_buffer.data() + kept, m_bufferSize);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            m_buffer.resize(kept);
            return std::unexpected(errorFromErrno(errno, m_file.string(), "cannot read the file"));
        }
        m_buffer.resize(kept + static_cast<std::size_t>(got));
        return got > 0;
    }
}

Result<std::optional<std::string>> LineFileReader::next() {
    if (m_done) {
        return std::nullopt;
    }
    std::size_t searchFrom = m_start;
    for (;;) {
        // Starting at searchFrom instead of m_start avoids scanning bytes already searched.
        const std::size_t end = m_buffer.find("\r\n", searchFrom);
        if (end != std::string::npos) {
            std::string line = m_buffer.substr(m_start, end - m_start);
            m_start = end + 2;
            return line;
        }
        // Whatever remains becomes the last line, even when empty. So "a\r\n" gives "a", then "",
        // then nothing.
        if (m_ended) {
            m_done = true;
            std::string last = m_buffer.substr(m_start);
            m_buffer.clear();
            m_start = 0;
            return last;
        }
        // A CR at the end may start a CR LF cut by the buffer: look at it again.
        const std::size_t pending = m_buffer.size() - m_start;
        auto more = fill();
        if (!more) {
            return std::unexpected(more.error());
        }
        m_ended = !*more;
        // After fill() the unreturned bytes start at 0, so only the last old byte is looked at
        // again. With pending 5 ending in CR and the new read starting with LF, the search from 4
        // finds the pair at 4.
        searchFrom = pending == 0 ? 0 : pending - 1;
    }
}

}  // namespace qm
