#include "gui/widgets/window_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qm {

namespace {

// Before a window is first shown the window manager has not framed it yet; its title bar and
// borders are taken to be about this large, so the frame it will get fits as well.
constexpr QSize kUnframedAllowance{16, 40};

QSize frameSizeOf(const QWidget& window) {
    if (window.isVisible()) {
        return window.frameGeometry().size();
    }
    return window.size() + kUnframedAllowance;
}

}  // namespace

QRect keptWithin(const QRect& frame, const QRect& screen) {
    const int left =
        std::max(screen.left(), std::min(frame.left(), screen.right() + 1 - frame.width()));
    const int top =
        std::max(screen.top(), std::min(frame.top(), screen.bottom() + 1 - frame.height()));
    return QRect(QPoint(left, top), frame.size());
}

QRect workAreaAt(const QPoint& pointer) {
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void placeOnPointerScreen(QWidget& window, const QPoint& wanted) {
    const QRect screen = workAreaAt(QCursor::pos());
    const QRect frame(wanted, frameSizeOf(window));
    window.move(screen.isEmpty() ? wanted : keptWithin(frame, screen).topLeft());
}

}  // namespace qm
