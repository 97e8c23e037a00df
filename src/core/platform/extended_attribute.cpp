/*
 * Reads and writes one extended attribute by name through getxattr and setxattr, which follow
 * symbolic links. Both share attributeError, which turns the errno of a failed call into an Error
 * that names the attribute.
 */
#include "core/platform/extended_attribute.h"

#include <sys/xattr.h>

#include <cerrno>

#include "core/platform/xattr_io.h"

namespace qm {

namespace {

// ENODATA and ENOTSUP get their own codes and messages; every other errno goes through
// errorFromErrno with the attribute name as the action.
Error attributeError(int e, const std::filesystem::path& object, std::string_view name) {
    if (e == ENODATA) {
        return Error{ErrorCode::NotFound, "no attribute " + std::string(name), object.string()};
    }
    if (e == ENOTSUP) {
        return Error{ErrorCode::NoStreams, "this volume keeps no extended attributes",
                     object.string()};
    }
    return errorFromErrno(e, object.string(), "attribute " + std::string(name));
}

}  // namespace

Result<std::string> readExtendedAttribute(const std::filesystem::path& object,
                                          std::string_view name) {
    const std::string attribute(name);
    // readSizedAttribute is handed a call that fills a buffer of a given size; a failed result
    // carries the errno passed on to attributeError.
    auto value = readSizedAttribute([&](char* buffer, size_t size) {
        return getxattr(object.c_str(), attribute.c_str(), buffer, size);
    });
    if (!value) {
        return std::unexpected(attributeError(value.error(), object, name));
    }
    return std::move(*value);
}

Result<void> writeExtendedAttribute(const std::filesystem::path& object, std::string_view name,
                                    std::string_view value) {
    const std::string attribute(name);
    // Flag 0 lets setxattr either create the attribute or replace its whole value.
    if (setxattr(object.c_str(), attribute.c_str(), value.data(), value.size(), 0) != 0) {
        return std::unexpected(attributeError(errno, object, name));
    }
    return {};
}

}  // namespace qm
