#include "gui/settings/fixed_keys.h"

namespace qm {

namespace {

// The action indexes of keys::kActionNames that the fixed keys run.
constexpr int kAssignChecked = 1;
constexpr int kSyncExplorer = 4;
constexpr int kUp = 5;

std::vector<FixedKey> buildFixedKeys() {
    using C = FixedKey::Command;
    std::vector<FixedKey> keys = {
        // Named by the tooltips of the up, sync and assign buttons.
        {QKeyCombination(Qt::Key_F6), C::Action, kUp},
        {QKeyCombination(Qt::Key_F7), C::Action, kSyncExplorer},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_A, C::Action, kAssignChecked},
    };
    return keys;
}

}  // namespace

const std::vector<FixedKey>& fixedKeys() {
    static const std::vector<FixedKey> keys = buildFixedKeys();
    return keys;
}

}  // namespace qm
