// Pseudo filesystems (proc, sysfs, cgroup, debugfs, devpts, …) show the running system's state,
// not anyone's files: no walk enters them, so a search or whole-disk job started at "/" neither
// lists /proc's thousands of entries nor reports its unreadable folders. A folder on one is
// listed by its parent but read as empty.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/walk/directory_reader.h"

namespace qm {

// By the mount table's name of the type ("proc", "devtmpfs", …).
bool isPseudoFilesystemType(std::string_view name);
// By the statfs number, for the kinds that have a number of their own.
bool isPseudoFilesystemMagic(std::uint64_t magic);

// Whether the open folder `folderFd` (on the device `folder` names) lies on a pseudo filesystem.
bool onPseudoFilesystem(int folderFd, FolderId folder);

}  // namespace qm
