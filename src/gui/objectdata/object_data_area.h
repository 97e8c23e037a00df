// Plugs the memo, attachment and file-name tag commands into a main window (each controller is
// a child of the window).
#pragma once

namespace qm {

class AttachmentCommands;
struct BrowserState;
class WindowServices;

// The attachment commands, whose opener and temporary folder tests reach.
AttachmentCommands& attachObjectData(const WindowServices& services, BrowserState& browser);

}  // namespace qm
