// The custom key editor's text: what the key box shows as the user presses and releases keys.
// Key codes are virtual key numbers; the modifier state here is Ctrl = 1, Shift = 2, Alt = 4.
#pragma once

#include <string>

namespace qm::keys {

inline constexpr int kEditorCtrl = 1;
inline constexpr int kEditorShift = 2;
inline constexpr int kEditorAlt = 4;

inline constexpr std::string_view kNoKeyText = "无";

// The name the editor writes for a key code; empty for a key it has no name for.
std::string editorKeyName(int keyCode);

class KeyEditor {
public:
    // A key went down with the modifiers `held` down (the pressed key itself not counted).
    void press(int keyCode, int held);

    struct Shown {
        std::string text;          // what the key box shows now
        bool refusedPlus = false;  // the text ended with "+": refused, the box is emptied
    };
    // A key went up: the text the key box shows.
    Shown release();

    const std::string& pending() const { return m_pending; }

private:
    std::string m_pending;
};

}  // namespace qm::keys
