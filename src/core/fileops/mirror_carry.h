// An object's mirror line follows it: a copy adds the line to the target folder's descript.ion,
// a move also takes it out of the source folder's, so no orphan line is left behind.
#pragma once

#include <filesystem>

#include "core/fileops/object_transfer.h"

namespace qm::fileops {

// Does nothing when the source folder has no line for the object.
Result<void> carryMirrorLine(FileIo& files, const std::filesystem::path& source,
                             const std::filesystem::path& targetFolder, TransferMode mode);

}  // namespace qm::fileops
