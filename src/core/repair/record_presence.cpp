#include "core/repair/record_presence.h"

#include "core/platform/profile.h"
#include "core/store/store_names.h"

namespace qm::repair {

bool recordPresent(TagStore& store, const std::filesystem::path& object, ObjectKind kind) {
    if (kind == ObjectKind::File) {
        return store.streams().size(object, store::kTagStream).has_value();
    }
    return Profile(store.files(), object / store::kDesktopIni)
        .find(store::kFolderTagSection, store::kFolderTagKey)
        .has_value();
}

}  // namespace qm::repair
