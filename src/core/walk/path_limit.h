// The longest path the system takes in one call (4,096 bytes with the closing NUL). The walkers
// reach deeper objects by name relative to their open folder; a job that must name an object
// by its whole path reports one beyond the limit as a failure instead of passing over it.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

inline constexpr std::size_t kLongestPath = 4095;

// An error naming `path` when it is longer than the system takes.
Result<void> checkPathLength(std::string_view path);

}  // namespace qm
