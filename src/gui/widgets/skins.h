// The five built-in skins: each a palette and a style sheet applied to the whole application,
// so that every window takes the same look. Value 0 (or any value outside 1 to 5) is no skin.
#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>
#include <string>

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

}  // namespace qm
