// The configurable key bindings: the ten bindable actions, the key-name table, reading the stored
// key texts of section 快捷键 into bindings, and the rule that decides whether held modifiers let
// a binding fire. Key codes are the virtual key numbers the stored texts were made for.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class Config;

namespace keys {

// Modifier sets of a binding: Alt = 1, Ctrl = 2, Shift = 4, added together.
inline constexpr int kAlt = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kShift = 4;

inline constexpr int kActionCount = 10;
// The action names: the keys of section 快捷键 and the rows of the custom key list, in order.
extern const std::array<std::string_view, kActionCount> kActionNames;
// The index of an action name, compared exactly; nullopt for any other text.
std::optional<int> actionIndex(std::string_view name);

// The key-name table: "A键", "F5键", "空格键", … to a virtual key code; 0 when not found.
int keyCodeForName(std::string_view name);

struct KeyBinding {
    int action = 0;     // index into kActionNames
    int modifiers = 0;  // kAlt | kCtrl | kShift
    int keyCode = 0;
};

// One stored key text ("Ctrl + Shift + Q", "Ctrl + ←") as modifiers and key code. The key name is
// looked up in the table first, then among the names the key editor writes; key code 0 when the
// text names no key ("无", an empty text).
KeyBinding parseKeyText(std::string_view text);

// The bindings of section 快捷键 in file order, one per key code: a later binding of the same key
// replaces an earlier one whatever its modifiers. Keys that are not action names, empty values
// and texts without a key are skipped.
std::vector<KeyBinding> loadBindings(const Config& config);

// Whether a binding with `bindingModifiers` fires while `heldModifiers` are down: no modifiers
// always fire; otherwise only the first of Ctrl, Shift, Alt that the binding holds is examined.
bool modifiersPass(int bindingModifiers, int heldModifiers);

}  // namespace keys
}  // namespace qm
