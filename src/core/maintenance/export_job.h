// The export of tags and memos into an export data file: of one folder tree, or of every drive.
#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

#include "core/maintenance/drive_list.h"
#include "core/maintenance/maintenance_job.h"
#include "core/walk/job_slot.h"

namespace qm {

struct ExportResult {
    std::filesystem::path file;
    JobReport report;  // objectsWritten counts the exported records
};

// Exports `folder` and everything below it into <program
// folder>/<title>_tag_memo_output_<date>.txt.
Result<ExportResult> exportFolder(const MaintenanceContext& context,
                                  const std::filesystem::path& programFolder,
                                  const std::filesystem::path& folder,
                                  std::chrono::system_clock::time_point now);

// Exports every drive, each walked without leaving its filesystem, into
// <program folder>/data/tag_memo_output_<date>.txt. Refused while another whole-disk job holds
// `slot`.
Result<ExportResult> exportAllDrives(const MaintenanceContext& context, JobSlot& slot,
                                     const std::filesystem::path& programFolder,
                                     const std::vector<Drive>& drives,
                                     std::chrono::system_clock::time_point now);

}  // namespace qm
