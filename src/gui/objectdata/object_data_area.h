// Plugs the memo, attachment and file-name tag commands into a main window (each controller is
// a child of the window).
#pragma once

namespace qm {

struct BrowserState;
class WindowServices;

void attachObjectData(const WindowServices& services, BrowserState& browser);

}  // namespace qm
