/*
 * Reads an attribute value by asking its length first and retrying when it grows in between. It
 * also splits kernel name lists at their NUL separators.
 */
#include "core/platform/xattr_io.h"

#include <cerrno>

namespace qm {

AttributeValue readSizedAttribute(const std::function<ssize_t(char*, size_t)>& call) {
    std::string value;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The size is asked first, then a buffer of exactly that size is filled. ERANGE means the
        // value grew between the two calls, so the size is asked again, up to four times in all.
        ssize_t size = call(nullptr, 0);
        if (size < 0) {
            return std::unexpected(errno);
        }
        value.assign(static_cast<size_t>(size), '\0');
        ssize_t got = call(value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return value;
        }
        if (errno != ERANGE) {
            return std::unexpected(errno);
        }
    }
    return std::unexpected(EBUSY);  // the value keeps changing while it is read
}

std::vector<std::string_view> splitNulSeparated(std::string_view list) {
    std::vector<std::string_view> names;
    // Empty entries, from two NULs together or a trailing NUL, are skipped; a last name with no
    // NUL after it is still kept. The views point into the storage behind `list`.
    while (!list.empty()) {
        size_t end = list.find('\0');
        std::string_view name = list.substr(0, end);
        if (!name.empty()) {
            names.push_back(name);
        }
        if (end == std::string_view::npos) {
            break;
        }
        list.remove_prefix(end + 1);
    }
    return names;
}

}  // namespace qm
