#include "core/settings/key_bindings.h"

#include <map>

#include "core/settings/config.h"
#include "core/settings/key_editor.h"

namespace qm::keys {

const std::array<std::string_view, kActionCount> kActionNames = {
    "根据勾选标签搜索符合条件的文件或文件夹",
    "将当前勾选标签添加给选定的文件或文件夹",
    "手工为当前选定文件或文件夹添加标签",
    "删除当前选定文件或文件夹的（流）标签",
    "同步资源管理器当前路径到本程序",
    "返回当前路径的上一级路径",
    "为该目录下所有文件（包括子夹）添加已勾选标签",
    "删除该目录下所有文件（包括子夹）的标签",
    "编辑当前标签",
    "以当前勾选标签为选定文件更名",
};

std::optional<int> actionIndex(std::string_view name) {
    for (int i = 0; i < kActionCount; ++i) {
        if (kActionNames[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return std::nullopt;
}

namespace {

// Names compared exactly.
const std::map<std::string_view, int>& exactNames() {
    static const std::map<std::string_view, int> names = {
        {"break键", 3},   {"Tab键", 9},        {"回车键", 13},    {"空格键", 32},
        {"左光标键", 37}, {"上光标键", 38},    {"右光标键", 39},  {"下光标键", 40},
        {"分号键", 186},  {"等号键", 187},     {"逗号键", 188},   {"减号键", 189},
        {"圆点键", 190},  {"除号键", 191},     {"反撇号键", 192}, {"左中括号键", 219},
        {"斜杠键", 220},  {"右中括号键", 221}, {"单引号键", 222}, {"乘号键", 106},
        {"加号键", 107},  {"退格键", 8},
    };
    return names;
}

// Names compared without regard to ASCII letter case.
const std::map<std::string_view, int>& anyCaseNames() {
    static const std::map<std::string_view, int> names = {
        {"win键", 91},      {"ctrl键", 17},     {"shift键", 16},    {"alt键", 18},
        {"pause键", 19},    {"capslock键", 20}, {"numlock键", 144}, {"scrolllock键", 145},
        {"esc键", 27},      {"pageup键", 33},   {"pagedown键", 34}, {"end键", 35},
        {"home键", 36},     {"ins键", 45},      {"del键", 46},      {"左shift键", 160},
        {"右shift键", 161}, {"左ctrl键", 162},  {"右ctrl键", 163},
    };
    return names;
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

constexpr std::string_view kKeySuffix = "键";

// "0键" … "9键", "A键" … "Z键" (any case), "F1键" … "F16键" (any case); `stem` is the name
// without "键".
int letterDigitOrFunctionKey(std::string_view stem) {
    if (stem.size() == 1 && stem[0] >= '0' && stem[0] <= '9') {
        return stem[0];
    }
    if (stem.size() == 1 && stem[0] >= 'a' && stem[0] <= 'z') {
        return stem[0] - 'a' + 'A';
    }
    if (stem.size() == 1 && stem[0] >= 'A' && stem[0] <= 'Z') {
        return stem[0];
    }
    if ((stem.size() == 2 || stem.size() == 3) && (stem[0] == 'f' || stem[0] == 'F')) {
        const std::string_view digits = stem.substr(1);
        const int number = textToInt(digits);
        if (number >= 1 && number <= 16 && std::to_string(number) == digits) {
            return 111 + number;
        }
    }
    return 0;
}

// The key code of a name the key editor writes ("←", ";", "*", …) but the table lacks, so that
// every combination the editor accepts can be bound; 0 for any other text.
int editorNamedKey(std::string_view name) {
    constexpr int kHighestKeyCode = 255;
    for (int code = 1; code <= kHighestKeyCode; ++code) {
        if (editorKeyName(code) == name) {
            return code;
        }
    }
    return 0;
}

}  // namespace

int keyCodeForName(std::string_view name) {
    if (auto it = exactNames().find(name); it != exactNames().end()) {
        return it->second;
    }
    if (auto it = anyCaseNames().find(lowerAscii(name)); it != anyCaseNames().end()) {
        return it->second;
    }
    if (!name.ends_with(kKeySuffix)) {
        return 0;
    }
    return letterDigitOrFunctionKey(name.substr(0, name.size() - kKeySuffix.size()));
}

KeyBinding parseKeyText(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t plus = text.find('+', start);
        parts.push_back(trimBlanks(text.substr(
            start, plus == std::string_view::npos ? std::string_view::npos : plus - start)));
        if (plus == std::string_view::npos) {
            break;
        }
        start = plus + 1;
    }
    KeyBinding binding;
    binding.keyCode = keyCodeForName(std::string(parts.back()) + std::string(kKeySuffix));
    if (binding.keyCode == 0 && !parts.back().empty()) {
        binding.keyCode = editorNamedKey(parts.back());
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == "Ctrl") {
            binding.modifiers += kCtrl;
        } else if (parts[i] == "Alt") {
            binding.modifiers += kAlt;
        } else if (parts[i] == "Shift") {
            binding.modifiers += kShift;
        }
    }
    return binding;
}

std::vector<KeyBinding> loadBindings(const Config& config) {
    std::vector<KeyBinding> bindings;
    for (const auto& [key, value] : config.sectionEntries(config::kHotkeysSection)) {
        const auto action = actionIndex(key);
        if (value.empty() || !action) {
            continue;
        }
        KeyBinding binding = parseKeyText(value);
        if (binding.keyCode == 0) {
            continue;
        }
        binding.action = *action;
        std::erase_if(bindings,
                      [&](const KeyBinding& old) { return old.keyCode == binding.keyCode; });
        bindings.push_back(binding);
    }
    return bindings;
}

bool modifiersPass(int bindingModifiers, int heldModifiers) {
    for (int modifier : {kCtrl, kShift, kAlt}) {
        if (bindingModifiers & modifier) {
            return (heldModifiers & modifier) != 0;
        }
    }
    return true;
}

}  // namespace qm::keys
