/*
 * Keeps named streams as extended attributes in the form Samba uses, where a value is stored with
 * one trailing NUL. Reads strip that NUL and writes add it back. Writes go through
 * replaceStreamValue with raw readOld, put and drop steps, so a failed write restores the exact
 * stored bytes. Listing filters the attribute names by the prefix and suffix and returns the
 * stream name found between them.
 */
#include "core/platform/samba_stream_store.h"

#include <fmt/format.h>
#include <sys/xattr.h>

#include <cerrno>

#include "core/platform/attribute_name_limit.h"
#include "core/platform/stream_replace.h"
#include "core/platform/xattr_io.h"

namespace qm {

namespace {

constexpr std::string_view kPrefix = "user.DosStream.";
constexpr std::string_view kSuffix = ":$DATA";
// This limit includes the NUL, so the largest stream is 65535 bytes.
constexpr size_t kXattrValueMax = 65536;  // the kernel's limit, the NUL included

Error streamError(int e, const std::filesystem::path& object, std::string_view name) {
    // Maps attribute errno values onto the store's codes: a missing attribute becomes NotFound, no
    // xattr support becomes NoStreams, and an oversize value becomes TooLarge. Everything else
    // keeps its errno.
    if (e == ENODATA) {
        return Error{ErrorCode::NotFound, fmt::format("no stream {}", name), object.string()};
    }
    if (e == ENOTSUP) {
        return Error{ErrorCode::NoStreams, "this volume keeps no named streams", object.string()};
    }
    if (e == E2BIG || e == ERANGE) {
        return Error{ErrorCode::TooLarge,
                     fmt::format("stream {} is larger than the {} bytes an attribute can hold",
                                 name, kXattrValueMax - 1),
                     object.string()};
    }
    return errorFromErrno(e, object.string(), fmt::format("stream {}", name));
}

Result<std::string> readRaw(const std::filesystem::path& object, std::string_view name) {
    const std::string attr = SambaStreamStore::attributeName(name);
    // readSizedAttribute supplies the buffer and size to getxattr; the value returned still
    // carries its trailing NUL.
    auto value = readSizedAttribute([&](char* buffer, size_t size) {
        return getxattr(object.c_str(), attr.c_str(), buffer, size);
    });
    if (!value) {
        return std::unexpected(streamError(value.error(), object, name));
    }
    return std::move(*value);
}

Result<std::string> listRaw(const std::filesystem::path& object) {
    auto buffer = readSizedAttribute(
        [&](char* out, size_t size) { return listxattr(object.c_str(), out, size); });
    if (!buffer) {
        // Listing errors are reported with an empty stream name.
        return std::unexpected(streamError(buffer.error(), object, ""));
    }
    return std::move(*buffer);
}

}  // namespace

std::string SambaStreamStore::attributeName(std::string_view name) {
    // For stream "streamtag" this gives "user.DosStream.streamtag:$DATA".
    return std::string(kPrefix) + std::string(name) + std::string(kSuffix);
}

bool SambaStreamStore::objectUsesForm(const std::filesystem::path& object) {
    auto names = listRaw(object);
    // Any listing failure, including a volume without attributes, is treated as "not in this
    // form".
    if (!names) {
        return false;
    }
    for (auto attr : splitNulSeparated(*names)) {
        if (attr.starts_with(kPrefix)) {
            return true;
        }
    }
    return false;
}

Result<std::string> SambaStreamStore::read(const std::filesystem::path& object,
                                           std::string_view name) {
    // The name is checked before its attribute name is built, so a bad name never reaches the
    // disk.
    if (auto ok = checkStreamName(name); !ok) {
        return std::unexpected(ok.error());
    }
    auto value = readRaw(object, name);
    // Only one trailing NUL is removed; a value that lacks one is returned as stored.
    if (value && value->ends_with('\0')) {
        value->pop_back();
    }
    return value;
}

Result<void> SambaStreamStore::write(const std::filesystem::path& object, std::string_view name,
                                     std::string_view value) {
    if (auto ok = checkStreamName(name); !ok) {
        return ok;
    }
    // Oversize values are refused before anything is read or written. Example: 65535 bytes plus
    // the NUL makes 65536, which is accepted, while 65536 bytes is refused.
    if (value.size() + 1 > kXattrValueMax) {
        return std::unexpected(streamError(E2BIG, object, name));
    }
    const std::string attr = attributeName(name);
    // Attribute names have their own length limit, so the name is checked up front as well.
    if (auto fits = checkAttributeNameFits(object, name, attr); !fits) {
        return fits;
    }
    StreamSteps steps{
        .readOld = [&] { return readRaw(object, name); },
        .put = [&](std::string_view bytes) -> Result<void> {
            // Flags 0 let setxattr create the attribute or replace it.
            if (setxattr(object.c_str(), attr.c_str(), bytes.data(), bytes.size(), 0) == 0) {
                return {};
            }
            return std::unexpected(streamError(errno, object, name));
        },
        .drop = [&] { return remove(object, name); },
    };
    std::string stored(value);
    stored.push_back('\0');
    return replaceStreamValue(steps, stored);
}

Result<void> SambaStreamStore::remove(const std::filesystem::path& object, std::string_view name) {
    if (auto ok = checkStreamName(name); !ok) {
        return ok;
    }
    // Removing a stream that does not exist succeeds, as the StreamStore interface requires.
    if (removexattr(object.c_str(), attributeName(name).c_str()) == 0 || errno == ENODATA) {
        return {};
    }
    return std::unexpected(streamError(errno, object, name));
}

Result<std::vector<std::string>> SambaStreamStore::list(const std::filesystem::path& object) {
    auto buffer = listRaw(object);
    if (!buffer) {
        return std::unexpected(buffer.error());
    }
    std::vector<std::string> names;
    for (auto attr : splitNulSeparated(*buffer)) {
        // The size test skips an attribute that is only the prefix and suffix, which would give an
        // empty name.
        if (attr.starts_with(kPrefix) && attr.ends_with(kSuffix) &&
            attr.size() > kPrefix.size() + kSuffix.size()) {
            names.emplace_back(
                attr.substr(kPrefix.size(), attr.size() - kPrefix.size() - kSuffix.size()));
        }
    }
    return names;
}

Result<std::uint64_t> SambaStreamStore::size(const std::filesystem::path& object,
                                             std::string_view name) {
    // The size is taken from a full read, so it leaves out the stored NUL. An empty stream, stored
    // as one NUL, has size 0.
    auto value = read(object, name);
    if (!value) {
        return std::unexpected(value.error());
    }
    return static_cast<std::uint64_t>(value->size());
}

}  // namespace qm
