/*
 * Creates empty files of a given size and reads or clears the NTFS attribute bits that ntfs-3g
 * exposes as an extended attribute. The value is read and written as one 32-bit integer. Any read
 * that yields a different byte count is treated as a volume without such attributes.
 */
#include "core/platform/file_attributes.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace qm {

namespace {

constexpr const char* kNtfsAttributeName = "system.ntfs_attrib";

}  // namespace

Result<void> createEmptyFile(const std::filesystem::path& file, std::uint64_t size) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            return std::unexpected(errorFromErrno(ec.value(), file.parent_path().string()));
        }
    }
    // O_EXCL makes the open fail on an existing file, so nothing is ever truncated.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(errorFromErrno(errno, file.string()));
    }
    // ftruncate extends the new file to size bytes. A close failure is reported only when the
    // truncate succeeded, and on either failure the file is unlinked.
    int e = ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
    if (::close(fd) != 0 && e == 0) {
        e = errno;
    }
    if (e != 0) {
        ::unlink(file.c_str());
        return std::unexpected(errorFromErrno(e, file.string()));
    }
    return {};
}

std::optional<std::uint32_t> ntfsAttributes(const std::filesystem::path& path) {
    std::uint32_t bits = 0;
    ssize_t got = ::getxattr(path.c_str(), kNtfsAttributeName, &bits, sizeof bits);
    if (got != static_cast<ssize_t>(sizeof bits)) {
        return std::nullopt;
    }
    return bits;  // ntfs-3g gives the value in the machine's byte order
}

Result<void> clearAttributes(const std::filesystem::path& path, std::uint32_t bits) {
    std::uint32_t current = 0;
    ssize_t got = ::getxattr(path.c_str(), kNtfsAttributeName, &current, sizeof current);
    // Only a missing path is an error here. Other getxattr failures fall through to the size check
    // below and count as no attributes.
    if (got < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return std::unexpected(errorFromErrno(errno, path.string()));
    }
    if (got != static_cast<ssize_t>(sizeof current) || (current & bits) == 0) {
        return {};  // no such attributes on this volume, or nothing to clear
    }
    // Example: current 0x3 (read-only and hidden) with bits 0x1 writes back 0x2.
    std::uint32_t cleared = current & ~bits;
    if (::setxattr(path.c_str(), kNtfsAttributeName, &cleared, sizeof cleared, 0) != 0) {
        return std::unexpected(errorFromErrno(errno, path.string(), "attributes"));
    }
    return {};
}

}  // namespace qm
