// The doctor's repair: each finding looked at again under its folder's lock (another program may
// have mended or changed the object since the walk) and mended through the record updater, so
// records and mirror lines are written the way every tagging command writes them.
#pragma once

#include <vector>

#include "core/repair/doctor_types.h"
#include "core/store/mirror_file.h"
#include "core/store/tag_store.h"

namespace qm::repair {

// Another object than `own` exists in `folder` under a line's spelling of a name.
OtherObjectTest otherObjectIn(const std::filesystem::path& folder, const std::string& own);

// Sets each finding's state (Repaired, Left or Failed with its error).
void repairFindings(TagStore& store, std::vector<Finding>& findings, const DoctorOptions& options,
                    std::stop_token stop = {});

}  // namespace qm::repair
