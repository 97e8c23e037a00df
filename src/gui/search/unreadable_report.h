// After a search: the folders it could not read (no permission, a path too long for the system),
// whose objects are missing from the rows. The rows stay listed; an error box names the folders
// with their reasons, so a search never passes over part of a tree in silence.
#pragma once

#include <QString>
#include <vector>

#include "core/walk/unreadable_folders.h"

namespace qm {

class WindowServices;

// "有 N 个文件夹无法读取，其中的对象未被搜索：" and a line per folder (the first ten, then a
// count).
QString unreadableFoldersText(const std::vector<UnreadableFolder>& folders);

// Shows the text in an error box; nothing when every folder was read.
void reportUnreadableFolders(const WindowServices& services,
                             const std::vector<UnreadableFolder>& folders);

}  // namespace qm
