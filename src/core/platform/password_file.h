// A password read from a file the user names (a regular file, a pipe or a device): only its first
// line is read, and never more than a password can hold, so a file such as /dev/zero is refused
// at once instead of filling the memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "core/platform/error.h"

namespace qm {

inline constexpr std::size_t kLongestPasswordLine = 4096;

// The first line of `file` without its line end (LF, or CR LF); TooLarge when no line end comes
// within kLongestPasswordLine bytes and the file goes on. Every buffer that held the bytes is
// wiped before it is freed.
Result<std::string> readPasswordLine(const std::filesystem::path& file);

}  // namespace qm
