// Where every control of the main window goes for a given client size: one pure function, so
// the rule can be checked without a window and the window applies it on every resize.
#pragma once

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>

namespace qm {

// Control name -> geometry in its parent's coordinates. A group box's or the tab control's
// client area is its whole rectangle, so its client size is its size.
using ControlGeometry = QHash<QString, QRect>;

// Computes the geometry of every laid-out control from the client size of the window and the
// controls' current geometry (which supplies every value the rule leaves as it is). Every
// computed value is truncated toward zero; nothing is clamped, so a small window overlaps
// controls and may yield negative sizes (the window shows those as empty).
ControlGeometry computeMainLayout(QSize client, const ControlGeometry& current);

}  // namespace qm
