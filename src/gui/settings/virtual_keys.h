// Qt key events in the terms the stored key texts were made for: virtual key numbers and the
// modifier sets of bindings (Alt 1, Ctrl 2, Shift 4) and of the key editor (Ctrl 1, Shift 2,
// Alt 4).
#pragma once

#include <Qt>

class QKeyEvent;

namespace qm {

// The virtual key of the key pressed, 0 for a key with none. Keys that share a virtual key
// share it here too (";" and ":" are 186).
int virtualKeyOf(const QKeyEvent& event);
int bindingModifiersOf(Qt::KeyboardModifiers modifiers);
int editorModifiersOf(Qt::KeyboardModifiers modifiers);

}  // namespace qm
