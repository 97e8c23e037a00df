/*
 * Copies what a file holds besides its bytes onto the new file that will replace it, and deletes
 * temporary siblings left by interrupted replaces. carryFileMetadata sets owner and mode without
 * checking either result, then runs three steps in order: listed extended attributes, "path:name"
 * streams, the NTFS attribute value. The first failing step ends the call; whatever earlier steps
 * set stays on the target. Errors carry the source's path, not the target's.
 */
#include "core/platform/file_metadata.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

#include "core/platform/temporary_sibling.h"
#include "core/platform/xattr_io.h"

namespace qm {

namespace {

// Read whole from the source and set unchanged on the target; when the source has none, the volume
// is taken not to be NTFS.
constexpr const char* kNtfsAttributes = "system.ntfs_attrib_be";
// Its value lists stream names separated by NUL bytes.
constexpr const char* kStreamList = "ntfs.streams.list";

// The message names what was lost; for example, what = "stream notes" gives "its stream notes
// could not be kept, so it was not replaced".
Error notCarried(int e, const std::filesystem::path& from, std::string_view what) {
    Error error =
        errorFromErrno(e, fmt::format("its {} could not be kept, so it was not replaced", what));
    error.path = from.string();
    return error;
}

// getxattr follows a symbolic link, so the attribute of the object it points to is read.
AttributeValue readAttribute(const std::filesystem::path& file, const char* name) {
    return readSizedAttribute(
        [&](char* out, size_t size) { return ::getxattr(file.c_str(), name, out, size); });
}

// Extended attributes as listed: "user." ones are named streams on NTFS and data on ext4, so they
// must arrive; the others (security labels, access lists) are kept where the system allows.
Result<void> carryExtendedAttributes(const std::filesystem::path& from,
                                     const std::filesystem::path& to) {
    const auto names = readSizedAttribute(
        [&](char* out, size_t size) { return ::listxattr(from.c_str(), out, size); });
    if (!names) {
        const int e = names.error();
        // ENOTSUP means the volume keeps no extended attributes, so there is nothing to carry and
        // that counts as success.
        return e == ENOTSUP ? Result<void>() : std::unexpected(notCarried(e, from, "attributes"));
    }
    for (auto name : splitNulSeparated(*names)) {
        const std::string attribute(name);
        const auto value = readAttribute(from, attribute.c_str());
        // e records the failure of either the read or the set, and stays 0 only when both succeed.
        int e = value ? 0 : value.error();
        if (value &&
            ::setxattr(to.c_str(), attribute.c_str(), value->data(), value->size(), 0) != 0) {
            e = errno;
        }
        // Only "user." names abort the carry; substr(5) drops that prefix, so "user.notes" is
        // reported as "stream notes".
        if (e != 0 && attribute.starts_with("user.")) {
            return std::unexpected(notCarried(e, from, "stream " + attribute.substr(5)));
        }
    }
    return {};
}

// Returns an errno value, 0 on success; the target is created or truncated with mode 0644, less
// the umask.
int copyStream(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return errno;
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        int e = errno;
        ::close(in);
        return e;
    }
    char buffer[65536];
    int e = 0;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 is end of file and ends the copy with no error.
        if (n <= 0) {
            e = n < 0 ? errno : 0;
            break;
        }
        // A short write counts as a failure; EIO is reported when errno is zero.
        if (::write(out, buffer, static_cast<size_t>(n)) != n) {
            e = errno != 0 ? errno : EIO;
            break;
        }
    }
    ::close(in);
    // close can report a write that failed late; it is kept only when nothing failed before it.
    if (::close(out) != 0 && e == 0) {
        e = errno;
    }
    return e;
}

// Named streams of a volume that offers them as "path:name" (ntfs-3g, streams_interface=windows).
Result<void> carryColonStreams(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto list = readAttribute(from, kStreamList);
    if (!list) {
        return {};  // not such a volume
    }
    for (auto name : splitNulSeparated(*list)) {
        // Streams are copied one by one; the first failure stops the loop, and the remaining
        // streams are not copied.
        if (int e = copyStream(from.string() + ":" + std::string(name),
                               to.string() + ":" + std::string(name));
            e != 0) {
            return std::unexpected(notCarried(e, from, "stream " + std::string(name)));
        }
    }
    return {};
}

Result<void> carryNtfsAttributes(const std::filesystem::path& from,
                                 const std::filesystem::path& to) {
    const auto value = readAttribute(from, kNtfsAttributes);
    if (!value) {
        return {};  // not an NTFS volume
    }
    if (::setxattr(to.c_str(), kNtfsAttributes, value->data(), value->size(), 0) != 0) {
        return std::unexpected(notCarried(errno, from, "attributes (hidden, system...)"));
    }
    return {};
}

}  // namespace

Result<void> carryFileMetadata(const std::filesystem::path& from, const std::filesystem::path& to) {
    struct stat st {};
    // lstat: a missing source, a link or any other non-regular object leaves nothing to carry,
    // which is success.
    if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    // Owner first: changing it may clear set-id bits, which the mode then restores. Both are kept
    // where the system lets this user keep them, as any editor saving the file would.
    (void)::lchown(to.c_str(), st.st_uid, st.st_gid);
    (void)::chmod(to.c_str(), st.st_mode & 07777);
    if (auto ok = carryExtendedAttributes(from, to); !ok) {
        return ok;
    }
    if (auto ok = carryColonStreams(from, to); !ok) {
        return ok;
    }
    return carryNtfsAttributes(from, to);
}

void removeLeftoverTemporaries(const std::filesystem::path& file) {
    // A bare file name is looked up in the current folder.
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string name = file.filename().string();
    while (const dirent* entry = ::readdir(dir)) {
        // Names are matched by isTemporaryOf against this file's name; unlinkat works relative to
        // the open folder, and failures are ignored.
        if (isTemporaryOf(entry->d_name, name)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

}  // namespace qm
