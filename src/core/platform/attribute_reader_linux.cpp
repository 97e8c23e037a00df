// The Linux backend of the raw attribute reads: listxattr(2) and getxattr(2).
#include <sys/xattr.h>

#include <cerrno>

#include "core/platform/attribute_reader.h"
#include "core/platform/xattr_io.h"

namespace qm {

std::optional<std::vector<std::string_view>> AttributeReader::names(const std::string& path) {
    m_buffer.resize(m_buffer.empty() ? 4096 : m_buffer.capacity());
    for (;;) {
        const ssize_t size = ::listxattr(path.c_str(), m_buffer.data(), m_buffer.size());
        if (size >= 0) {
            m_buffer.resize(static_cast<std::size_t>(size));
            return splitNulSeparated(m_buffer);
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
        const ssize_t needed = ::listxattr(path.c_str(), nullptr, 0);
        if (needed < 0) {
            return std::nullopt;
        }
        m_buffer.resize(static_cast<std::size_t>(needed) + 256);
    }
}

std::string AttributeReader::value(const std::string& path, const char* attribute) const {
    std::string value;
    const ssize_t size = ::getxattr(path.c_str(), attribute, nullptr, 0);
    if (size <= 0) {
        return value;
    }
    value.resize(static_cast<std::size_t>(size));
    const ssize_t read = ::getxattr(path.c_str(), attribute, value.data(), value.size());
    value.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return value;
}

std::size_t AttributeReader::size(const std::string& path, const char* attribute) const {
    const ssize_t size = ::getxattr(path.c_str(), attribute, nullptr, 0);
    return size > 0 ? static_cast<std::size_t>(size) : 0;
}

}  // namespace qm
