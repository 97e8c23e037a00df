#include "core/settings/key_editor.h"

namespace qm::keys {

namespace {

constexpr int kCtrlKey = 17;
constexpr int kShiftKey = 16;
constexpr int kAltKey = 18;

// The prefix for the modifiers held; empty for none.
std::string heldPrefix(int held) {
    switch (held) {
        case 7:
            return "Ctrl + Shift + Alt + ";
        case 3:
            return "Ctrl + Shift + ";
        case 5:
            return "Ctrl + Alt + ";
        case 6:
            return "Shift + Alt + ";
        case 1:
            return "Ctrl + ";
        case 2:
            return "Shift + ";
        case 4:
            return "Alt + ";
        default:
            return {};
    }
}

// A modifier key pressed on its own or after others: the prefix it starts, or empty when the
// combination keeps the prefix of the held modifiers.
std::string modifierKeyPrefix(int keyCode, int held) {
    if (keyCode == kCtrlKey) {
        switch (held) {
            case 0:
                return "Ctrl + ";
            case 2:
                return "Ctrl + Shift + ";
            case 4:
                return "Ctrl + Alt + ";
            case 6:
                return "Ctrl + Shift + Alt + ";
            default:
                return {};
        }
    }
    if (keyCode == kShiftKey) {
        return held == 0 ? "Shift + " : held == 4 ? "Shift + Alt + " : std::string();
    }
    if (keyCode == kAltKey && held == 0) {
        return "Alt + ";
    }
    return {};
}

}  // namespace

std::string editorKeyName(int keyCode) {
    if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z')) {
        return std::string(1, static_cast<char>(keyCode));
    }
    if (keyCode >= 112 && keyCode <= 123) {
        return "F" + std::to_string(keyCode - 111);
    }
    switch (keyCode) {
        case 32:
            return "空格";
        case 37:
            return "←";
        case 38:
            return "↑";
        case 39:
            return "→";
        case 40:
            return "↓";
        case 106:
            return "*";
        case 107:
            return "+";
        case 186:
            return ";";
        case 187:
            return "=";
        case 188:
            return ",";
        case 189:
            return "-";
        case 190:
            return ".";
        case 191:
            return "/";
        case 192:
            return "`";
        case 219:
            return "[";
        case 220:
            return "\\";
        case 221:
            return "]";
        case 222:
            return "'";
        default:
            return {};
    }
}

void KeyEditor::press(int keyCode, int held) {
    std::string prefix = heldPrefix(held);
    if (!prefix.empty()) {
        m_pending = prefix;
    }
    if (std::string own = modifierKeyPrefix(keyCode, held); !own.empty()) {
        m_pending = own;
    }
    const std::string name = editorKeyName(keyCode);
    m_pending = m_pending.ends_with(' ') ? m_pending + name : name;
}

KeyEditor::Shown KeyEditor::release() {
    Shown shown;
    if (m_pending.ends_with(' ')) {
        m_pending.clear();
        shown.text = kNoKeyText;
    } else {
        shown.text = m_pending;
    }
    if (shown.text.ends_with('+')) {
        shown.refusedPlus = true;
        shown.text.clear();
    }
    return shown;
}

}  // namespace qm::keys
