// The five built-in skins: each a palette and a style sheet applied to the whole application,
// so that every window takes the same look. Value 0 (or any value outside 1 to 5) is no skin.
#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

#include "core/platform/error.h"

namespace qm {

class Config;

inline constexpr int kSkinCount = 5;

// The six choices of the skin combo box; the item index is the stored value.
QStringList skinChoiceTexts();

// The stored value read as a skin: 1 to 5 are skins, everything else is 0 (no skin).
int skinFromStoredValue(const std::string& value);
int storedSkin(const Config& config);

// The style sheet and palette of skin 1 to 5.
QString skinStyleSheet(int skin);
QPalette skinPalette(int skin);

// Applies skin 1 to 5 to the whole application; any other value removes the skin.
void applySkin(int skin);
int appliedSkin();

// What opening the settings window does with the skin: the stored skin 1, 2 or 3 is applied
// again (4 and 5 stay as they are); returns the stored value, the combo box's item to select
// (a value outside 0 to 5 selects nothing).
int reapplySkinForSettings(const Config& config);

// What choosing an item of the skin combo box does: apply (or remove) the skin at once, then
// store the index. The skin stays applied even when the store fails; the error says why.
Result<void> chooseSkin(Config& config, int index);

}  // namespace qm
