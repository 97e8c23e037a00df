// One object's extended attributes read raw, for listings that look at every entry of a large
// folder and must stay close to one system call per file. Reads only; what cannot be read is
// nothing. One reader per thread (its buffer is reused from object to object).
// One backend per system (attribute_reader_linux.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class AttributeReader {
public:
    // The attribute names of `path`, valid until the next call; nothing when they cannot be
    // listed (no attributes on this volume, or an unreadable object).
    std::optional<std::vector<std::string_view>> names(const std::string& path);
    // The value of `attribute`; empty when it is missing or unreadable.
    std::string value(const std::string& path, const char* attribute) const;
    // The size of `attribute`'s value; 0 when it is missing or unreadable.
    std::size_t size(const std::string& path, const char* attribute) const;

private:
    std::string m_buffer;
};

}  // namespace qm
