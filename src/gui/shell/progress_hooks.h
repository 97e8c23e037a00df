// The core's progress callbacks wired to the counts a job's wait window shows.
#pragma once

#include <functional>

#include "core/maintenance/maintenance_job.h"
#include "core/store/object_result.h"
#include "core/walk/parallel_walker.h"
#include "gui/shell/job_runner.h"

namespace qm {

// Options for a multi-object operation run as this job: its stop request, and each object
// counted (failures apart) with its folder shown.
BatchOptions watchedBatchOptions(JobContext& context);

// Counts the objects a whole-disk or export job looks at and those it fails on.
void watchMaintenance(MaintenanceContext& maintenance, JobContext& context);

// Walk progress (folders and files read) shown as the job's counts.
std::function<void(const WalkStats&)> watchedWalk(JobContext& context);

}  // namespace qm
