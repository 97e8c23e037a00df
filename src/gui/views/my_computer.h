// The parsing name of the virtual root above every folder: the folder tree's top item, and the
// path the window shows while it is current.
#pragma once

#include <QString>

namespace qm::ui {

inline const QString kMyComputer = QStringLiteral("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");

}  // namespace qm::ui
