// The key-name table, reading stored key texts into bindings, the modifier rule and the key
// editor's texts.
#include <gtest/gtest.h>

#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/settings/config.h"
#include "core/settings/key_bindings.h"
#include "core/settings/key_editor.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

using namespace qm::keys;

TEST(KeyNames, TableLooksUpExactAndAnyCaseNames) {
    const std::pair<const char*, int> cases[] = {
        {"Q键", 81},       {"q键", 81},     {"0键", 48},     {"9键", 57},  {"F1键", 112},
        {"f12键", 123},    {"F16键", 127},  {"F17键", 0},    {"F01键", 0}, {"空格键", 32},
        {"ESC键", 27},     {"Esc键", 27},   {"tab键", 0},    {"Tab键", 9}, {"左CTRL键", 162},
        {"左ctrl键", 162}, {"斜杠键", 220}, {"除号键", 191}, {"←键", 0},   {"无键", 0},
        {"键", 0},         {"+键", 0},      {"QQ键", 0},     {"Q", 0},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(keyCodeForName(name), code) << name;
    }
}

TEST(KeyNames, StoredTextsGiveModifiersAndKey) {
    struct Case {
        const char* text;
        int modifiers;
        int key;
    };
    const Case cases[] = {
        {"Ctrl + Q", kCtrl, 81},
        {"Ctrl + Shift + Alt + F5", kCtrl | kShift | kAlt, 116},
        {"Shift + 空格", kShift, 32},
        {"Q", 0, 81},
        {"无", 0, 0},
        {"Ctrl + ←", kCtrl, 37},
        {"Ctrl + 甲", kCtrl, 0},
        {"ctrl + Q", 0, 81},  // modifier names are exact
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const KeyBinding binding = parseKeyText(c.text);
        EXPECT_EQ(binding.modifiers, c.modifiers) << c.text;
        EXPECT_EQ(binding.keyCode, c.key) << c.text;
    }
}

// Whatever the editor writes for a key, with any prefix it offers, reads back as that key and
// those modifiers; only "+" is refused by the editor itself.
TEST(KeyNames, EveryTextTheEditorWritesReadsBackAsItsKey) {
    const std::pair<const char*, int> prefixes[] = {
        {"", 0},
        {"Ctrl + ", kCtrl},
        {"Shift + ", kShift},
        {"Alt + ", kAlt},
        {"Ctrl + Shift + ", kCtrl | kShift},
        {"Ctrl + Alt + ", kCtrl | kAlt},
        {"Shift + Alt + ", kShift | kAlt},
        {"Ctrl + Shift + Alt + ", kCtrl | kShift | kAlt},
    };
    int named = 0;
    for (int code = 1; code <= 255; ++code) {
        const std::string name = editorKeyName(code);
        if (name.empty() || name == "+") {
            continue;
        }
        ++named;
        for (const auto& [prefix, modifiers] : prefixes) {
            const std::string text = prefix + name;
            const KeyBinding binding = parseKeyText(text);
            EXPECT_EQ(binding.keyCode, code) << text;
            EXPECT_EQ(binding.modifiers, modifiers) << text;
        }
    }
    EXPECT_EQ(named, 10 + 26 + 12 + 5 + 12);  // digits, letters, F-keys, 空格 and arrows, signs
}

TEST(KeyNames, ModifierRuleExaminesOnlyTheFirstHeldModifier) {
    EXPECT_TRUE(modifiersPass(0, 0));
    EXPECT_TRUE(modifiersPass(0, kCtrl | kAlt));
    EXPECT_TRUE(modifiersPass(kCtrl | kShift, kCtrl));  // Ctrl+Shift+Q fires on Ctrl+Q
    EXPECT_FALSE(modifiersPass(kCtrl | kShift, kShift));
    EXPECT_TRUE(modifiersPass(kShift | kAlt, kShift));
    EXPECT_FALSE(modifiersPass(kAlt, 0));
}

TEST(KeyBindings, LoadKeepsOneBindingPerKeyAndSkipsUnknownActions) {
    TempDir home;
    auto io = makeSystemFileIo();
    writeBytes(home / "config.ini",
               codepage::encode("[快捷键]\r\n"
                                "返回当前路径的上一级路径=Ctrl + Q\r\n"
                                "编辑当前标签=Ctrl + Shift + Q\r\n"
                                "同步资源管理器当前路径到本程序=无\r\n"
                                "删除该目录下所有文件（包括子夹）的标签=Ctrl + 甲\r\n"
                                "不是动作=F2\r\n"
                                "以当前勾选标签为选定文件更名=\r\n"
                                "根据勾选标签搜索符合条件的文件或文件夹=F3\r\n"));
    Config config(*io, home.path());
    const auto bindings = loadBindings(config);
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(kActionNames[static_cast<size_t>(bindings[0].action)], "编辑当前标签");
    EXPECT_EQ(bindings[0].modifiers, kCtrl | kShift);
    EXPECT_EQ(bindings[0].keyCode, 81);
    EXPECT_EQ(kActionNames[static_cast<size_t>(bindings[1].action)],
              "根据勾选标签搜索符合条件的文件或文件夹");
    EXPECT_EQ(bindings[1].keyCode, 114);
}

struct EditorStep {
    bool press;
    int key;
    int held;
};

std::string runEditor(std::initializer_list<EditorStep> steps, bool* refused = nullptr) {
    KeyEditor editor;
    std::string shown;
    for (const EditorStep& step : steps) {
        if (step.press) {
            editor.press(step.key, step.held);
        } else {
            const auto result = editor.release();
            shown = result.text;
            if (refused) {
                *refused = result.refusedPlus;
            }
        }
    }
    return shown;
}

TEST(KeyEditorTexts, PressesAndReleasesGiveTheStoredTexts) {
    EXPECT_EQ(runEditor({{true, 17, 0}, {false, 17, 0}}), "无");
    EXPECT_EQ(runEditor({{true, 17, 0}, {true, 81, kEditorCtrl}, {false, 81, kEditorCtrl}}),
              "Ctrl + Q");
    EXPECT_EQ(runEditor({{true, 17, 0},
                         {true, 16, kEditorCtrl},
                         {true, 114, kEditorCtrl | kEditorShift},
                         {false, 114, 0}}),
              "Ctrl + Shift + F3");
    EXPECT_EQ(runEditor({{true, 32, 0}, {false, 32, 0}}), "空格");
    EXPECT_EQ(runEditor({{true, 18, 0}, {true, 37, kEditorAlt}, {false, 37, 0}}), "Alt + ←");
    EXPECT_EQ(runEditor({{true, 220, 0}, {false, 220, 0}}), "\\");
    bool refused = false;
    EXPECT_EQ(runEditor({{true, 17, 0}, {true, 107, kEditorCtrl}, {false, 107, 0}}, &refused), "");
    EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace qm::test
