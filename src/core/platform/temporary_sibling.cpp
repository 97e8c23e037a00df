/*
 * Names, recognises and creates temporary files placed beside a target file. Each name has the
 * form "." + file name + "." + 16 hex digits + ".tmp". isTemporaryOf ties such a name to one file,
 * while isStoreTemporary accepts any name of that shape. createTemporarySibling opens a new name
 * exclusively and retries when the name is taken.
 */
#include "core/platform/temporary_sibling.h"

#include <fcntl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <random>

namespace qm {

namespace {

constexpr std::string_view kSuffix = ".tmp";
constexpr size_t kDigits = 16;

bool allHexDigits(std::string_view text) {
    return std::ranges::all_of(
        text, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::filesystem::path temporarySiblingPath(const std::filesystem::path& file) {
    // Each thread seeds its own generator, so threads share no random state.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return file.parent_path() /
           fmt::format(".{}.{:016x}{}", file.filename().string(), rng(), kSuffix);
}

bool isTemporaryOf(std::string_view entry, std::string_view fileName) {
    // The exact-length test keeps a temporary of a longer name, such as "config.ini.bak", from
    // matching "config.ini".
    return !fileName.empty() &&
           entry.size() == 1 + fileName.size() + 1 + kDigits + kSuffix.size() &&
           isStoreTemporary(entry) && entry.substr(1, fileName.size()) == fileName;
}

bool isStoreTemporary(std::string_view entry) {
    // "." + at least one character + "." + digits + ".tmp"
    const size_t tail = 1 + kDigits + kSuffix.size();
    // The shortest match is 23 characters: ".", one name character, then ".", 16 hex digits and
    // ".tmp".
    if (entry.size() < 2 + tail || entry.front() != '.' || !entry.ends_with(kSuffix)) {
        return false;
    }
    std::string_view digitsAndSuffix = entry.substr(entry.size() - tail);
    // Upper- and lowercase hex digits are both accepted.
    return digitsAndSuffix.front() == '.' && allHexDigits(digitsAndSuffix.substr(1, kDigits));
}

Result<TemporarySibling> createTemporarySibling(const std::filesystem::path& file, mode_t mode) {
    // A random name may meet a leftover or a planted object: try a few others before giving up.
    int e = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto temp = temporarySiblingPath(file);
        // O_EXCL never opens an existing object, and O_NOFOLLOW refuses a link, so only a file
        // this call created is returned.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            return TemporarySibling{fd, std::move(temp)};
        }
        e = errno;
        // Only a name collision is retried; any other error ends the loop at once.
        if (e != EEXIST) {
            break;
        }
    }
    // After eight collisions, the last EEXIST is reported against the target file's path.
    return std::unexpected(errorFromErrno(e, file.string()));
}

}  // namespace qm
