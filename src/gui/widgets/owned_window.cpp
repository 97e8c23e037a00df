#include "gui/widgets/owned_window.h"

#include <QWidget>
#include <QWindow>

namespace qm {

void showOverOwner(QWidget& window) {
    if (QWidget* parent = window.parentWidget()) {
        QWidget* owner = parent->window();
        owner->winId();
        window.winId();
        if (window.windowHandle() && owner->windowHandle()) {
            window.windowHandle()->setTransientParent(owner->windowHandle());
        }
    }
    window.show();
    window.raise();
}

}  // namespace qm
