#include "gui/settings/skin_choice.h"

#include "core/settings/config.h"
#include "gui/widgets/skins.h"

namespace qm {

int reapplySkinForSettings(const Config& config) {
    const int stored = config.readInt(config::kSkin);
    if (stored >= 1 && stored <= 3) {
        applySkin(stored);
    }
    return stored;
}

Result<void> chooseSkin(Config& config, int index) {
    if (index < 0 || index > kSkinCount) {
        return fail(ErrorCode::InvalidArgument, "没有这个皮肤：" + std::to_string(index));
    }
    applySkin(index);
    return config.write(config::kSkin, std::to_string(index));
}

}  // namespace qm
