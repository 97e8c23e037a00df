// Helpers for the attribute calls both stream backends make: reading a value whose size must be
// asked first (and may change between the two calls), and splitting NUL-separated name lists.
#pragma once

#include <sys/types.h>

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The value read, or the errno of the failing call: the stream backends map particular values
// (E2BIG, ENOTSUP) to their own errors, so the number itself is what the callers need.
using AttributeValue = std::expected<std::string, int>;

// `call(buffer, size)` is getxattr/listxattr bound to one object and name: with size 0 it answers
// the size.
AttributeValue readSizedAttribute(const std::function<ssize_t(char*, size_t)>& call);

// The non-empty names of a NUL-separated list.
std::vector<std::string_view> splitNulSeparated(std::string_view list);

}  // namespace qm
