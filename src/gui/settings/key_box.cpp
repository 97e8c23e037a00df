#include "gui/settings/key_box.h"

#include <QKeyEvent>

#include "gui/settings/virtual_keys.h"

namespace qm {

namespace {

// The modifier a modifier key sets is not counted as held while that key itself goes down.
Qt::KeyboardModifiers heldBefore(const QKeyEvent& event) {
    Qt::KeyboardModifiers held = event.modifiers();
    switch (event.key()) {
        case Qt::Key_Control:
            held.setFlag(Qt::ControlModifier, false);
            break;
        case Qt::Key_Shift:
            held.setFlag(Qt::ShiftModifier, false);
            break;
        case Qt::Key_Alt:
            held.setFlag(Qt::AltModifier, false);
            break;
        default:
            break;
    }
    return held;
}

}  // namespace

KeyBox::KeyBox(QWidget* parent) : QLineEdit(parent) {}

void KeyBox::keyPressEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        return;
    }
    m_editor.press(virtualKeyOf(*event), editorModifiersOf(heldBefore(*event)));
    event->accept();
}

void KeyBox::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        return;
    }
    const keys::KeyEditor::Shown shown = m_editor.release();
    const QString text = QString::fromStdString(shown.text);
    setText(text);
    event->accept();
    Q_EMIT combinationShown(text, shown.refusedPlus);
}

}  // namespace qm
