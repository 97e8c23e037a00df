// The core's progress callbacks wired to the counts a job's wait window shows.
#pragma once

#include <functional>

#include "core/fileops/object_transfer.h"
#include "core/maintenance/maintenance_job.h"
#include "core/store/object_result.h"
#include "core/walk/directory_reader.h"
#include "core/walk/parallel_walker.h"
#include "gui/shell/job_runner.h"

namespace qm {

class JobProgress;

// Options for a multi-object operation run as this job: its stop request, and each object
// counted (failures apart) with its folder shown.
BatchOptions watchedBatchOptions(JobContext& context);

// Counts the objects a whole-disk or export job looks at and those it fails on.
void watchMaintenance(MaintenanceContext& maintenance, JobContext& context);

// Counts each entry a copy or move carries and each object it fails on, shows the folder it
// carries from, and stops it (between objects) when the job is stopped.
void watchTransfer(fileops::TransferOptions& options, JobContext& context);

// Walk progress (folders and files read) shown as the job's counts.
std::function<void(const WalkStats&)> watchedWalk(JobContext& context);

// A folder reader that shows each folder a walk reads and counts one it cannot read as a
// failure; it reads through `inner` (nullptr: the real disk).
class WatchedReader final : public DirectoryReader {
public:
    WatchedReader(DirectoryReader* inner, JobContext& context);
    Result<void> list(const std::string& folder, DirectoryListing& listing) override;

private:
    DirectoryReader& m_inner;
    JobProgress& m_progress;
};

}  // namespace qm
