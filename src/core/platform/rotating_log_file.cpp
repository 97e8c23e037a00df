/*
 * Appends single lines to a log file, opening and closing the file on each call. Before a write,
 * it checks whether the line would push a non-empty file past the limit. If so, the file is
 * renamed to NAME.1, which replaces the older copy, and a fresh file is opened.
 */
#include "core/platform/rotating_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace qm {

namespace {

int openForAppend(const std::filesystem::path& file) {
    // O_APPEND keeps concurrent writers from overwriting each other, and O_NOFOLLOW refuses a
    // symbolic link at the final component.
    return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
}

std::uint64_t sizeOf(int fd) {
    struct stat status {};
    // A failed fstat reads as size 0, so that file is never rotated.
    return ::fstat(fd, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// Moves a full log aside and opens a fresh one in its place.
int rotate(int fd, const std::filesystem::path& file) {
    ::close(fd);
    std::filesystem::path older = file;
    older += ".1";
    // The descriptor is already closed here, so a failed rename returns -1 and the caller reports
    // the errno left by rename.
    if (::rename(file.c_str(), older.c_str()) != 0) {
        return -1;
    }
    return openForAppend(file);
}

}  // namespace

Result<void> appendRotating(const std::filesystem::path& file, std::string_view line,
                            std::uint64_t limit) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    int fd = openForAppend(file);
    // An empty file is never rotated, even when one line alone exceeds the limit. Example: with
    // limit 100, size 95 and a 4-byte line, 95+4+1=100 is not above 100, so the line is appended.
    if (fd >= 0 && sizeOf(fd) > 0 && sizeOf(fd) + line.size() + 1 > limit) {
        fd = rotate(fd, file);
    }
    if (fd < 0) {
        return std::unexpected(errorFromErrno(errno, file.string(), "cannot write the log"));
    }
    std::string text(line);
    text += '\n';
    const ssize_t written = ::write(fd, text.data(), text.size());
    // errno is saved before close, which may change it.
    const int saved = errno;
    ::close(fd);
    if (written != static_cast<ssize_t>(text.size())) {
        // A short write with no errno of its own is reported as EIO.
        return std::unexpected(
            errorFromErrno(written < 0 ? saved : EIO, file.string(), "cannot write the log"));
    }
    return {};
}

}  // namespace qm
