// Plugs the search commands, the command-line search mode, the folder-wide commands and the
// maintenance jobs into a main window (each controller is a child of the window).
#pragma once

namespace qm {

class MaintenanceCommands;
class SearchController;
class WindowServices;

// What the assembly wires further: the search, whose results the browser makes way for, and the
// whole-disk jobs, whose drives tests choose.
struct SearchArea {
    SearchController& search;
    MaintenanceCommands& maintenance;
};

SearchArea attachSearchAndMaintenance(const WindowServices& services);

}  // namespace qm
