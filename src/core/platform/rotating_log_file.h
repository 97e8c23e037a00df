// A log that other programs only read: lines appended to one file which, once it would grow past
// its limit, is renamed to NAME.1 (replacing the older one) and started afresh, so two files at
// most ever take the limit's space.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

// Appends `line` and a line break to `file`, creating it and its folder; never through a
// symbolic link.
Result<void> appendRotating(const std::filesystem::path& file, std::string_view line,
                            std::uint64_t limit);

}  // namespace qm
