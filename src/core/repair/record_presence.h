// Whether an object's record exists at all, tags or not. A record the user cleared stays as an
// empty stream (or a desktop.ini key without tags); a record that was lost (a copy without
// attributes, an editor's save) is missing altogether. Only the second is the doctor's to
// restore.
#pragma once

#include <filesystem>

#include "core/store/record.h"
#include "core/store/tag_store.h"

namespace qm::repair {

// False when the record is missing or cannot be asked (then it counts as lost, as before).
bool recordPresent(TagStore& store, const std::filesystem::path& object, ObjectKind kind);

}  // namespace qm::repair
