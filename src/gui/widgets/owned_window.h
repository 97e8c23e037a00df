// Showing a window that belongs to another (the main window's guide, wait, preview and message
// windows) so that the window manager keeps it above its owner.
#pragma once

class QWidget;

namespace qm {

// Shows `window` above the top-level window of its parent widget and raises it. The owner gets
// its native window first: one made later (the main window is still hidden while it starts up)
// would leave `window` without an owner for the window manager, which then stacks the main
// window over it as soon as that appears.
void showOverOwner(QWidget& window);

}  // namespace qm
