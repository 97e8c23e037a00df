// One named extended attribute of a file or folder, as other programs of the desktop keep their
// data (user.xdg.tags): raw bytes, read and written whole. Streams go through StreamStore; this
// is for attributes that are not Quillmark's streams.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

// The whole value; NotFound when the object has no such attribute, NoStreams when the volume
// keeps none.
Result<std::string> readExtendedAttribute(const std::filesystem::path& object,
                                          std::string_view name);
Result<void> writeExtendedAttribute(const std::filesystem::path& object, std::string_view name,
                                    std::string_view value);

}  // namespace qm
