// The kernel keeps extended attribute names to 255 bytes ("user." and any form's prefix and
// suffix included), and so file names, where a stream is "file:stream". A longer name fails deep
// inside the system call with a number that says nothing of names; the stream stores check first
// and name the limit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

inline constexpr std::size_t kAttributeNameMax = 255;

// InvalidArgument naming the limit when `attributeName`, the form stream `streamName` takes on
// `object`, is too long.
Result<void> checkAttributeNameFits(const std::filesystem::path& object,
                                    std::string_view streamName, std::string_view attributeName);

}  // namespace qm
