// The POSIX backend of the file status questions: stat(2), lstat(2), fstat(2), fstatat(2).
#include <fcntl.h>
#include <sys/stat.h>

#include "core/platform/file_status.h"

namespace qm {

namespace {

// Follows symbolic links; nullopt on any failure, errno left for the caller.
std::optional<struct stat> statOf(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 ? std::optional<struct stat>(st) : std::nullopt;
}

// The entry itself, a symbolic link not followed.
std::optional<struct stat> linkStatOf(const char* path) {
    struct stat st {};
    return ::lstat(path, &st) == 0 ? std::optional<struct stat>(st) : std::nullopt;
}

// A negative folderFd falls back to the path; otherwise the open descriptor is asked and the path
// is ignored.
std::optional<struct stat> folderStat(int folderFd, const std::string& folderPath) {
    if (folderFd < 0) {
        return statOf(folderPath.c_str());
    }
    struct stat st {};
    return ::fstat(folderFd, &st) == 0 ? std::optional<struct stat>(st) : std::nullopt;
}

// With an open folder, `name` is resolved relative to it by fstatat and `path` is unused;
// followLink false adds AT_SYMLINK_NOFOLLOW.
std::optional<struct stat> entryStat(int folderFd, const char* name, const std::string& path,
                                     bool followLink) {
    if (folderFd < 0) {
        return followLink ? statOf(path.c_str()) : linkStatOf(path.c_str());
    }
    struct stat st {};
    const int flags = followLink ? 0 : AT_SYMLINK_NOFOLLOW;
    return ::fstatat(folderFd, name, &st, flags) == 0 ? std::optional<struct stat>(st)
                                                      : std::nullopt;
}

}  // namespace

std::optional<DeviceId> deviceOf(const std::filesystem::path& path) {
    auto st = statOf(path.c_str());
    return st ? std::optional<DeviceId>(st->st_dev) : std::nullopt;
}

std::optional<DeviceId> folderDevice(int folderFd, const std::string& folderPath) {
    auto st = folderStat(folderFd, folderPath);
    return st ? std::optional<DeviceId>(st->st_dev) : std::nullopt;
}

std::optional<DeviceId> entryDevice(int folderFd, const char* name, const std::string& path) {
    auto st = entryStat(folderFd, name, path, false);
    return st ? std::optional<DeviceId>(st->st_dev) : std::nullopt;
}

std::optional<std::time_t> modifiedTime(const std::string& path) {
    auto st = statOf(path.c_str());
    return st ? std::optional<std::time_t>(st->st_mtime) : std::nullopt;
}

std::optional<std::int64_t> modifiedTimeNs(const std::filesystem::path& path) {
    auto st = statOf(path.c_str());
    if (!st) {
        return std::nullopt;
    }
    // For example, 1 s and 500000000 ns give 1500000000.
    return static_cast<std::int64_t>(st->st_mtim.tv_sec) * 1'000'000'000 + st->st_mtim.tv_nsec;
}

std::optional<std::time_t> entryModifiedTime(int folderFd, const char* name,
                                             const std::string& path) {
    auto st = entryStat(folderFd, name, path, true);
    return st ? std::optional<std::time_t>(st->st_mtime) : std::nullopt;
}

std::optional<std::time_t> folderModifiedTime(int folderFd, const std::string& folderPath) {
    auto st = folderStat(folderFd, folderPath);
    return st ? std::optional<std::time_t>(st->st_mtime) : std::nullopt;
}

// lstat succeeds on a dangling link, so such a link counts as existing.
bool objectExists(const std::string& path) {
    return linkStatOf(path.c_str()).has_value();
}

// Same device and inode, taken without following links; on a case-ignoring volume two spellings of
// one name resolve to one inode.
bool sameObject(const std::string& first, const std::string& second) {
    auto a = linkStatOf(first.c_str());
    auto b = linkStatOf(second.c_str());
    return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

bool isSymbolicLink(const std::string& path) {
    auto st = linkStatOf(path.c_str());
    return st && S_ISLNK(st->st_mode);
}

// Not followed, so the entry's own type is seen.
bool entryIsSymbolicLink(int folderFd, const char* name, const std::string& path) {
    auto st = entryStat(folderFd, name, path, false);
    return st && S_ISLNK(st->st_mode);
}

}  // namespace qm
