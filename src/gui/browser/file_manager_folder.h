// Finds the folder a file manager shows from its window title. Thunar, Nemo and Dolphin can be
// set to put the full path in their titles; no file manager offers the folder in another form
// that another program can read, so a title without a full path gives nothing, never a guess.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "gui/browser/desktop_windows.h"

namespace qm {

using IsFolder = std::function<bool(const QString& path)>;

// Whether the window's class names one of the file managers known to show folders.
bool isFileManagerWindow(const DesktopWindow& window);

// The longest absolute path in `title` that `isFolder` accepts; empty when there is none. A
// path starts at a "/" at the start of the title or after a space or an opening bracket or quote,
// and ends at the end of the title or before a space or a closing bracket or quote.
QString folderInTitle(const QString& title, const IsFolder& isFolder);

// The folder of the most recently active file-manager window: only that window counts, so an
// older window's folder is never taken for the one the user looks at.
QString fileManagerFolder(const std::vector<DesktopWindow>& recentFirst, const IsFolder& isFolder);

// An existing folder on disk.
bool isExistingFolder(const QString& path);

}  // namespace qm
