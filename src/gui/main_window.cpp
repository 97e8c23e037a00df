#include "gui/main_window.h"

#include "gui/app_state.h"

namespace qm {

MainWindow::MainWindow(AppState& state, QWidget* parent) : QMainWindow(parent), m_state(state) {
    setObjectName(QStringLiteral("启动窗口"));
    setWindowTitle(windowTitleText());
    resize(1098, 680);
    move(50, 50);
}

QString MainWindow::windowTitleText() {
    return QStringLiteral("Document Quillmark  V3.4.1       [奎尔马克] ");
}

}  // namespace qm
