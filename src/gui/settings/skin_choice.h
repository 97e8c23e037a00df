// What the settings window does with the skin: on opening, and when an item of its skin combo
// box is chosen.
#pragma once

#include "core/platform/error.h"

namespace qm {

class Config;

// What opening the settings window does with the skin: the stored skin 1, 2 or 3 is applied
// again (4 and 5 stay as they are); returns the stored value, the combo box's item to select
// (a value outside 0 to 5 selects nothing).
int reapplySkinForSettings(const Config& config);

// What choosing an item of the skin combo box does: apply (or remove) the skin at once, then
// store the index. The skin stays applied even when the store fails; the error says why.
Result<void> chooseSkin(Config& config, int index);

}  // namespace qm
