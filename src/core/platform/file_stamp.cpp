/*
 * Builds a FileStamp from one stat call: device, inode, size and both times in nanoseconds.
 * fileStamp follows links; entryStamp reports the link itself.
 */
#include "core/platform/file_stamp.h"

#include <sys/stat.h>

namespace qm {

namespace {

std::int64_t nanoseconds(const timespec& t) {
    // For example, 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileStamp stampOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim),
            nanoseconds(st.st_ctim)};
}

}  // namespace

FileStamp fileStamp(const std::filesystem::path& file) {
    struct stat st {};
    // On failure the default stamp has size -1, so two missing files compare equal.
    return ::stat(file.c_str(), &st) == 0 ? stampOf(st) : FileStamp{};
}

FileStamp entryStamp(const std::filesystem::path& entry) {
    struct stat st {};
    return ::lstat(entry.c_str(), &st) == 0 ? stampOf(st) : FileStamp{};
}

}  // namespace qm
