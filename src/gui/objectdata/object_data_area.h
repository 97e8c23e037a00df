// Plugs the memo, attachment and file-name tag commands into a main window (each controller is
// a child of the window).
#pragma once

namespace qm {

class MainWindow;

void attachObjectData(MainWindow& window);

}  // namespace qm
