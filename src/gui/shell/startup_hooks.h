// The points where the parts built on the shell plug into start-up and shutdown. Each is
// called, when set, by the start-up step of the same name.
#pragma once

#include <functional>

namespace qm {

struct StartupHooks {
    // First run (no tag database yet): creates the data folder and the database. The guide is
    // already showing when it runs.
    std::function<void()> onFirstRun;
    // Opens the tag database (asking for its password when it is sealed).
    std::function<void()> openTagDatabase;
    // Fills the tag tree from the database.
    std::function<void()> fillTagTree;
    // Attaches the file list's row services (icons, row marks, sorting) and its drag handlers.
    std::function<void()> attachFileList;
    std::function<void()> installTagTreeDragHandler;
    // Restores the quick folders and quick tags.
    std::function<void()> restoreQuickPanels;
    // Reads the default search paths and the configurable key bindings.
    std::function<void()> restoreDefaultSearchPaths;
    std::function<void()> restoreKeyBindings;
    // Runs the command-line search (three or more arguments).
    std::function<void()> runCommandLineSearch;
    // Clears the check state of every tag tree item (defaults to clearing Qt check states).
    std::function<void()> clearTagChecks;
    // Closes the tag database when the window closes.
    std::function<void()> closeTagDatabase;
};

}  // namespace qm
