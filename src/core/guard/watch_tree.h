// Watches for a whole folder tree, one per folder, through a FolderWatch that watches single
// folders. Links are never followed. A folder that cannot be watched is handed back so that the
// caller can look after it another way; once the system's limit of watches is reached, no
// further folder is tried.
#pragma once

#include <filesystem>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/folder_watch.h"

namespace qm::guard {

struct UnwatchedFolder {
    std::filesystem::path folder;  // it and everything below it is not watched
    Error why;
};

// Adds a watch for `root` and every folder below it.
std::vector<UnwatchedFolder> watchTree(FolderWatch& watch, const std::filesystem::path& root);

}  // namespace qm::guard
