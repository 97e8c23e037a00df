// Qt's own texts (the standard buttons, the file and folder choosers, the context menus of text
// boxes) in Chinese, so that no English word of the toolkit reaches a window of either program.
#pragma once

class QCoreApplication;

namespace qm {

// Loads Qt's Simplified Chinese translation into `app`; false when it is not installed (the
// toolkit's texts then stay English, which is logged).
bool installQtTranslation(QCoreApplication& app);

}  // namespace qm
