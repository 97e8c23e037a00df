/*
 * Reads the first line of a password file with a bounded read, wiping each intermediate buffer
 * with explicit_bzero. readUpToLineEnd collects at most kReadLimit bytes and stops at the first LF
 * or at the end of input. readPasswordLine then cuts at the LF, drops one CR and refuses a line
 * longer than kLongestPasswordLine.
 */
#include "core/platform/password_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace qm {

namespace {

void wipeText(std::string& text) {
    ::explicit_bzero(text.data(), text.size());
    text.clear();
}

// Enough for the longest line with its CR LF.
constexpr size_t kReadLimit = kLongestPasswordLine + 2;

// Reads up to kReadLimit bytes, stopping at the first line end.
Result<std::string> readUpToLineEnd(int fd, const std::filesystem::path& file) {
    std::string bytes;
    bytes.reserve(kReadLimit);
    std::array<char, 512> buffer{};
    // The loop stops at 4098 bytes. A 4096-byte line with CR LF fits, while a longer line leaves
    // at least 4097 bytes before any LF, which readPasswordLine then refuses as TooLarge.
    while (bytes.size() < kReadLimit && bytes.find('\n') == std::string::npos) {
        const size_t want = std::min(buffer.size(), kReadLimit - bytes.size());
        ssize_t n = ::read(fd, buffer.data(), want);
        // A read cut short by a signal is retried rather than reported.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            int e = errno;
            wipeText(bytes);
            return std::unexpected(errorFromErrno(e, file.string()));
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer.data(), static_cast<size_t>(n));
    }
    ::explicit_bzero(buffer.data(), buffer.size());
    return bytes;
}

}  // namespace

Result<std::string> readPasswordLine(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return std::unexpected(errorFromErrno(errno, file.string()));
    }
    auto bytes = readUpToLineEnd(fd, file);
    ::close(fd);
    if (!bytes) {
        return bytes;
    }
    // An empty file gives an empty line, since substr up to npos takes everything there is.
    std::string line = bytes->substr(0, bytes->find('\n'));
    wipeText(*bytes);
    if (line.ends_with('\r')) {
        line.pop_back();
    }
    if (line.size() > kLongestPasswordLine) {
        wipeText(line);
        return fail(ErrorCode::TooLarge,
                    fmt::format("its first line is longer than {} bytes; not a password file",
                                kLongestPasswordLine),
                    file.string());
    }
    return line;
}

}  // namespace qm
