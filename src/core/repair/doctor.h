// The doctor: for every object below the given folders, compares its tag record with its mirror
// line in the folder's descript.ion (and a file's name block) and, when asked, mends what it
// finds: a lost record comes back from the mirror line (or the name block), a missing mirror line
// is written from the record, differing copies keep the record unless the mirror is preferred,
// and orphan lines go only when pruning. The check is one parallel walk per folder (so only one
// runs at a time with the searches); a repair also holds the whole-disk job gate, since it may
// write records anywhere below the folders.
#pragma once

#include "core/walk/job_slot.h"

#include <filesystem>
#include <vector>

#include "core/repair/doctor_types.h"
#include "core/store/tag_store.h"

namespace qm::repair {

Result<DoctorReport> runDoctor(ParallelWalker& walker, TagStore& store, JobSlot& slot,
                               const std::vector<std::filesystem::path>& folders,
                               const DoctorOptions& options, const DoctorControl& control = {});

}  // namespace qm::repair
