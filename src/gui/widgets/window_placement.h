// Where a new window goes: wherever a window asks to be, it is shown wholly on the screen that
// holds the mouse pointer, so its last row of buttons never ends up beyond the screen's edge.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace qm {

// The window frame `frame` moved (never resized) as little as needed to lie inside `screen`; a
// frame larger than the screen keeps its top left corner on the screen.
QRect keptWithin(const QRect& frame, const QRect& screen);

// The work area (without panels) of the screen that holds `pointer`, or of the primary screen.
QRect workAreaAt(const QPoint& pointer);

// Moves the top-level `window` so that its frame starts at `wanted` where that fits on the
// screen holding the pointer, and as near to it as fits otherwise.
void placeOnPointerScreen(QWidget& window, const QPoint& wanted);

}  // namespace qm
