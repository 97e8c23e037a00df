// The two whole-disk rewrites of tag records: reorganising every record (no repeats, kind marker
// present) and replacing one tag by another everywhere. One worker per root folder; only
// records that change are written, each with its mirror line when its tidy form changes (the
// line is removed when no tag is left); memos and file-name tags are never touched.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/maintenance/maintenance_job.h"
#include "core/walk/job_slot.h"

namespace qm {

struct RewriteRoot {
    std::filesystem::path folder;
    // True for a drive: the walk stays on the folder's filesystem.
    bool stayOnFilesystem = false;
};

// Objects whose path holds "$" are left alone. Refused while another whole-disk job holds
// `slot`.
Result<JobReport> reorganiseRecords(const MaintenanceContext& context, JobSlot& slot,
                                    const std::vector<RewriteRoot>& roots);

// Every record element equal to oldTag becomes newTag (paths with "$" included).
Result<JobReport> renameTagEverywhere(const MaintenanceContext& context, JobSlot& slot,
                                      const std::vector<RewriteRoot>& roots,
                                      const std::string& oldTag, const std::string& newTag);

}  // namespace qm
