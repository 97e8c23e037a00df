#include "gui/settings/virtual_keys.h"

#include <QHash>
#include <QKeyEvent>

#include "core/settings/key_bindings.h"
#include "core/settings/key_editor.h"

namespace qm {

namespace {

const QHash<int, int>& otherKeys() {
    static const QHash<int, int> keys = {
        {Qt::Key_Space, 32},
        {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},
        {Qt::Key_Right, 39},
        {Qt::Key_Down, 40},
        {Qt::Key_Backspace, 8},
        {Qt::Key_Tab, 9},
        {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13},
        {Qt::Key_Pause, 19},
        {Qt::Key_CapsLock, 20},
        {Qt::Key_Escape, 27},
        {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34},
        {Qt::Key_End, 35},
        {Qt::Key_Home, 36},
        {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46},
        {Qt::Key_Meta, 91},
        {Qt::Key_NumLock, 144},
        {Qt::Key_ScrollLock, 145},
        {Qt::Key_Control, 17},
        {Qt::Key_Shift, 16},
        {Qt::Key_Alt, 18},
        {Qt::Key_Semicolon, 186},
        {Qt::Key_Colon, 186},
        {Qt::Key_Equal, 187},
        {Qt::Key_Plus, 187},
        {Qt::Key_Comma, 188},
        {Qt::Key_Less, 188},
        {Qt::Key_Minus, 189},
        {Qt::Key_Underscore, 189},
        {Qt::Key_Period, 190},
        {Qt::Key_Greater, 190},
        {Qt::Key_Slash, 191},
        {Qt::Key_Question, 191},
        {Qt::Key_QuoteLeft, 192},
        {Qt::Key_AsciiTilde, 192},
        {Qt::Key_BracketLeft, 219},
        {Qt::Key_BraceLeft, 219},
        {Qt::Key_Backslash, 220},
        {Qt::Key_Bar, 220},
        {Qt::Key_BracketRight, 221},
        {Qt::Key_BraceRight, 221},
        {Qt::Key_Apostrophe, 222},
        {Qt::Key_QuoteDbl, 222},
        // With Shift held the digit keys arrive as their signs; the key is still the digit.
        {Qt::Key_ParenRight, '0'},
        {Qt::Key_Exclam, '1'},
        {Qt::Key_At, '2'},
        {Qt::Key_NumberSign, '3'},
        {Qt::Key_Dollar, '4'},
        {Qt::Key_Percent, '5'},
        {Qt::Key_AsciiCircum, '6'},
        {Qt::Key_Ampersand, '7'},
        {Qt::Key_Asterisk, '8'},
        {Qt::Key_ParenLeft, '9'},
    };
    return keys;
}

}  // namespace

int virtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (keypad && key == Qt::Key_Asterisk) {
        return 106;
    }
    if (keypad && key == Qt::Key_Plus) {
        return 107;
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return key;  // Qt's codes of digits and letters are the virtual keys
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F16) {
        return 112 + (key - Qt::Key_F1);
    }
    return otherKeys().value(key, 0);
}

int bindingModifiersOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::AltModifier) ? keys::kAlt : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? keys::kCtrl : 0) |
           (modifiers.testFlag(Qt::ShiftModifier) ? keys::kShift : 0);
}

int editorModifiersOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::ControlModifier) ? keys::kEditorCtrl : 0) |
           (modifiers.testFlag(Qt::ShiftModifier) ? keys::kEditorShift : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? keys::kEditorAlt : 0);
}

}  // namespace qm
