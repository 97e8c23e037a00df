// Plugs the search commands, the command-line search mode, the folder-wide commands and the
// maintenance jobs into a main window (each controller is a child of the window).
#pragma once

namespace qm {

class MainWindow;

void attachSearchAndMaintenance(MainWindow& window);

}  // namespace qm
