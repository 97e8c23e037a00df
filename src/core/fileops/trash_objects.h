// Deleting objects to the desktop's trash (see platform/trash_can.h): each object is renamed
// into the trash of its own volume, so its streams stay with it, and its mirror line leaves its
// folder's descript.ion under the folder's lock, as a move takes it along.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"

namespace qm::fileops {

struct TrashOutcome {
    std::filesystem::path object;
    std::filesystem::path inTrash;  // empty when the object stayed
    std::optional<Error> error;     // why it stayed, or why its mirror line could not go
};

// Each object on its own, in order; absolute paths only.
std::vector<TrashOutcome> trashObjects(FileIo& files,
                                       const std::vector<std::filesystem::path>& objects);

}  // namespace qm::fileops
