// The doctor's check: one parallel walk of a folder tree in which the workers compare, folder by
// folder, each object's record with its line in the folder's descript.ion (read once per folder)
// and a file's name block, and list the mirror lines whose object is gone. Reads only.
#pragma once

#include <string>

#include "core/repair/doctor_types.h"
#include "core/store/tag_store.h"

namespace qm::repair {

// Every object below `folder` (not the folder itself, whose line lives in its parent).
Result<DoctorReport> scanFolder(ParallelWalker& walker, TagStore& store, const std::string& folder,
                                const DoctorControl& control);

}  // namespace qm::repair
