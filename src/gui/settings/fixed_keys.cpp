#include "gui/settings/fixed_keys.h"

namespace qm {

namespace {

// The action indexes of keys::kActionNames that the fixed keys run.
constexpr int kAssignChecked = 1;
constexpr int kRemoveTags = 3;
constexpr int kSyncExplorer = 4;
constexpr int kUp = 5;
constexpr int kAddCheckedBelow = 6;
constexpr int kRemoveTagsBelow = 7;
constexpr int kEditTag = 8;

std::vector<FixedKey> buildFixedKeys() {
    using C = FixedKey::Command;
    std::vector<FixedKey> keys = {
        // Named by the tooltips of the up, sync and assign buttons.
        {QKeyCombination(Qt::Key_F6), C::Action, kUp},
        {QKeyCombination(Qt::Key_F7), C::Action, kSyncExplorer},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_A, C::Action, kAssignChecked},
        // Listed on the page "按键", in its order; the last number is the row's "启用" flag.
        {Qt::CTRL | Qt::Key_Q, C::Action, kAssignChecked, 0},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Q, C::Action, kAddCheckedBelow, 1},
        {Qt::CTRL | Qt::Key_D, C::Action, kRemoveTags, 2},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_D, C::Action, kRemoveTagsBelow, 3},
        {QKeyCombination(Qt::Key_F2), C::Action, kEditTag, 4},
        {Qt::CTRL | Qt::Key_S, C::SearchFiles, 0, 5},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, C::SearchFolders, 0, 6},
    };
    for (int row = 0; row < 9; ++row) {
        keys.push_back({Qt::CTRL | Qt::Key(Qt::Key_1 + row), C::QuickTag, row});
    }
    return keys;
}

}  // namespace

const std::vector<FixedKey>& fixedKeys() {
    static const std::vector<FixedKey> keys = buildFixedKeys();
    return keys;
}

}  // namespace qm
