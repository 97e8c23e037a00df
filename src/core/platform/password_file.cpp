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

// Reads up to one byte past the limit, stopping at the first line end.
Result<std::string> readUpToLineEnd(int fd, const std::filesystem::path& file) {
    std::string bytes;
    bytes.reserve(kLongestPasswordLine + 1);
    std::array<char, 512> buffer{};
    while (bytes.size() <= kLongestPasswordLine && bytes.find('\n') == std::string::npos) {
        const size_t want = std::min(buffer.size(), kLongestPasswordLine + 1 - bytes.size());
        ssize_t n = ::read(fd, buffer.data(), want);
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
    const size_t end = bytes->find('\n');
    if (end == std::string::npos && bytes->size() > kLongestPasswordLine) {
        wipeText(*bytes);
        return fail(ErrorCode::TooLarge,
                    fmt::format("its first line is longer than {} bytes; not a password file",
                                kLongestPasswordLine),
                    file.string());
    }
    std::string line = bytes->substr(0, end);
    wipeText(*bytes);
    if (line.ends_with('\r')) {
        line.pop_back();
    }
    return line;
}

}  // namespace qm
