// Helpers for the attribute calls both stream backends make: reading a value whose size must be
// asked first (and may change between the two calls), and splitting NUL-separated name lists.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// `call(buffer, size)` is getxattr/listxattr bound to one object and name: with size 0 it answers
// the size. Fills `value`; returns 0 or the errno of the failing call.
int readSizedAttribute(const std::function<ssize_t(char*, size_t)>& call, std::string& value);

// The non-empty names of a NUL-separated list.
std::vector<std::string_view> splitNulSeparated(std::string_view list);

}  // namespace qm
