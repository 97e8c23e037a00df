// Plugs the search commands, the command-line search mode, the folder-wide commands and the
// maintenance jobs into a main window (each controller is a child of the window).
#pragma once

namespace qm {

class SearchController;
class WindowServices;

// The search controller, whose results the browser makes way for.
SearchController& attachSearchAndMaintenance(const WindowServices& services);

}  // namespace qm
