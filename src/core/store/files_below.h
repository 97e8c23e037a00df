// The walk that the operations on "every file below a folder" share: each folder at and below the
// root in turn, its own files before those of its sub-folders, depth first, in the order the
// volume lists them (the order of FindFiles). Links to folders are not entered, so a link can
// neither loop the walk nor lead it out of the tree.
#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <vector>

#include "core/platform/error.h"

namespace qm {

using FolderVisitor = std::function<void(const std::filesystem::path& folder,
                                         const std::vector<std::filesystem::path>& files)>;
using FolderError = std::function<void(const std::filesystem::path& folder, const Error& error)>;

// The store's own files (desktop.ini, descript.ion, any case) and the temporaries a replace of one
// leaves when it is killed: the operations on every file below a folder leave them alone, since
// they are no user's objects.
bool isStoreFile(const std::filesystem::path& file);

// False when the walk was stopped. A folder that cannot be listed goes to `onError` and is skipped.
bool forEachFolderBelow(const std::filesystem::path& root, const FolderVisitor& visit,
                        const FolderError& onError, std::stop_token stop = {});

}  // namespace qm
