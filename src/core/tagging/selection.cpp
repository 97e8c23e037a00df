#include "core/tagging/selection.h"

#include "core/store/path_routines.h"

namespace qm {

bool addsParentTags(ShownList list, bool addParentsOption) {
    return list == ShownList::FileList && addParentsOption;
}

Guarded<std::optional<ObjectKind>> selectionKind(
    const std::vector<std::filesystem::path>& objects) {
    std::optional<ObjectKind> shared;
    for (const auto& object : objects) {
        auto kind = objectKind(object);
        if (!kind) {
            continue;
        }
        if (shared && *shared != *kind) {
            return refuse(Refusal::Reason::MixedSelection);
        }
        shared = *kind;
    }
    return shared;
}

Guarded<void> checkSingleTagRemoval(ShownList list, ObjectKind recordKind, size_t selectedRows) {
    if (selectedRows <= 1) {
        return {};
    }
    if (recordKind == ObjectKind::File) {
        return refuse(list == ShownList::FileList ? Refusal::Reason::SingleFile
                                                  : Refusal::Reason::SingleFileInResults);
    }
    if (list == ShownList::SearchResults) {
        return refuse(Refusal::Reason::SingleFolder);
    }
    return {};
}

}  // namespace qm
