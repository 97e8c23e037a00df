/*
 * Keeps each named stream of a file as the extended attribute "user." plus the stream name, using
 * getxattr, setxattr, removexattr and listxattr on the path. Each call that takes a name checks
 * that name first. The errno values become the program's error codes: ENOTSUP means the volume
 * holds no streams, and size overruns become TooLarge with a limit worded for the volume. write
 * checks the value size and attribute name length before anything changes, then hands read, put
 * and drop steps to replaceStreamValue. list leaves out the "user.DosStream." names.
 */
#include "core/platform/xattr_stream_store.h"

#include <fmt/format.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <cerrno>

#include "core/platform/attribute_name_limit.h"
#include "core/platform/stream_limit.h"
#include "core/platform/stream_replace.h"
#include "core/platform/xattr_io.h"

namespace qm {

namespace {

constexpr std::string_view kPrefix = "user.";
constexpr std::string_view kSambaPrefix = "user.DosStream.";
// A value above this is refused before any attribute call is made.
constexpr size_t kXattrValueMax = 65536;  // the kernel's limit for any one attribute value

std::string attributeName(std::string_view name) {
    return std::string(kPrefix) + std::string(name);
}

std::string limitText(const std::filesystem::path& object) {
    const StreamLimit limit = streamLimitOf(object);
    // The byte limit is shown in whole kilobytes, for example 4096 bytes prints as "about 4 KB".
    if (limit.wholeFile) {
        return fmt::format("about {} KB for all streams of one file on this ext4 volume",
                           limit.bytes / 1024);
    }
    return "65,536 bytes per stream on this volume";
}

Error tooLarge(const std::filesystem::path& object, size_t size) {
    return Error{ErrorCode::TooLarge,
                 fmt::format("a value of {} bytes is larger than this volume can keep ({})", size,
                             limitText(object)),
                 object.string()};
}

// ext4 answers ENOSPC when the attribute block is full although the disk has room; tell that
// apart from a full volume.
bool volumeHasRoomFor(const std::filesystem::path& object, size_t size) {
    struct statvfs vfs {};
    // The free space for unprivileged users must exceed the value size plus 1 MiB; a 10,240-byte
    // value needs more than 1,058,816 bytes. The product is taken in unsigned long long, and a
    // failed statvfs answers false, so ENOSPC is then reported as a full volume.
    return statvfs(object.c_str(), &vfs) == 0 &&
           static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize > size + (1u << 20);
}

Error streamError(int e, const std::filesystem::path& object, std::string_view name) {
    if (e == ENOTSUP) {
        return Error{ErrorCode::NoStreams, "this volume keeps no named streams", object.string()};
    }
    return errorFromErrno(e, object.string(), fmt::format("stream {}", name));
}

}  // namespace

Result<std::string> XattrStreamStore::read(const std::filesystem::path& object,
                                           std::string_view name) {
    if (auto ok = checkStreamName(name); !ok) {
        return std::unexpected(ok.error());
    }
    const std::string attr = attributeName(name);
    auto value = readSizedAttribute([&](char* buffer, size_t size) {
        return getxattr(object.c_str(), attr.c_str(), buffer, size);
    });
    // An error code of 0 stands for a successful read.
    const int e = value ? 0 : value.error();
    if (e == E2BIG) {
        // Written from Windows or through the "path:name" mount mode; the kernel passes no
        // attribute value above this size.
        return std::unexpected(streamBeyondAttributeLimit(object, name));
    }
    if (e != 0) {
        return std::unexpected(streamError(e, object, name));
    }
    return std::move(*value);
}

Result<void> XattrStreamStore::write(const std::filesystem::path& object, std::string_view name,
                                     std::string_view value) {
    if (auto ok = checkStreamName(name); !ok) {
        return ok;
    }
    if (value.size() > kXattrValueMax) {
        return std::unexpected(tooLarge(object, value.size()));
    }
    // ntfs-3g empties the stream before it finds the volume full: keep the old value to put back.
    const std::string attr = attributeName(name);
    // The name length is checked before any write, so a name too long for this volume fails with
    // the old value untouched.
    if (auto fits = checkAttributeNameFits(object, name, attr); !fits) {
        return fits;
    }
    // The lambdas capture by reference, which holds because replaceStreamValue runs them before
    // write returns. readOld and drop call this class's own read and remove, so they get the same
    // name check and error mapping.
    StreamSteps steps{
        .readOld = [&] { return read(object, name); },
        .put = [&](std::string_view bytes) -> Result<void> {
            // Flags 0 create the attribute or replace an existing one.
            if (setxattr(object.c_str(), attr.c_str(), bytes.data(), bytes.size(), 0) == 0) {
                return {};
            }
            int e = errno;
            // E2BIG, ERANGE, or ENOSPC while the disk still has room all mean the value does not
            // fit the attribute space. Only a really full volume goes on to the errno mapping.
            if (e == E2BIG || e == ERANGE ||
                (e == ENOSPC && volumeHasRoomFor(object, bytes.size()))) {
                return std::unexpected(tooLarge(object, bytes.size()));
            }
            return std::unexpected(streamError(e, object, name));
        },
        .drop = [&] { return remove(object, name); },
    };
    return replaceStreamValue(steps, value);
}

Result<void> XattrStreamStore::remove(const std::filesystem::path& object, std::string_view name) {
    if (auto ok = checkStreamName(name); !ok) {
        return ok;
    }
    // ENODATA means the attribute does not exist, so removing an absent stream counts as done.
    if (removexattr(object.c_str(), attributeName(name).c_str()) == 0 || errno == ENODATA) {
        return {};
    }
    return std::unexpected(streamError(errno, object, name));
}

Result<std::vector<std::string>> XattrStreamStore::list(const std::filesystem::path& object) {
    const auto buffer = readSizedAttribute(
        [&](char* out, size_t size) { return listxattr(object.c_str(), out, size); });
    if (!buffer) {
        return std::unexpected(streamError(buffer.error(), object, ""));
    }
    std::vector<std::string> names;
    for (auto attr : splitNulSeparated(*buffer)) {
        // "user.DosStream.*" are streams in Samba's form, which that backend lists.
        if (attr.starts_with(kPrefix) && attr.size() > kPrefix.size() &&
            !attr.starts_with(kSambaPrefix)) {
            names.emplace_back(attr.substr(kPrefix.size()));
        }
    }
    return names;
}

Result<std::uint64_t> XattrStreamStore::size(const std::filesystem::path& object,
                                             std::string_view name) {
    if (auto ok = checkStreamName(name); !ok) {
        return std::unexpected(ok.error());
    }
    // A size of 0 asks only for the length, so the value itself is never read.
    ssize_t size = getxattr(object.c_str(), attributeName(name).c_str(), nullptr, 0);
    if (size < 0) {
        return std::unexpected(streamError(errno, object, name));
    }
    return static_cast<std::uint64_t>(size);
}

}  // namespace qm
