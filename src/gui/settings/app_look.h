// The look every window starts from: the Fusion style and a font that shows Chinese text at
// the product's 9-point size.
#pragma once

class QApplication;

namespace qm {

void setUpApplicationLook(QApplication& app);

}  // namespace qm
