#include "gui/shell/progress_hooks.h"

#include "gui/shell/job_progress.h"

namespace qm {

BatchOptions watchedBatchOptions(JobContext& context) {
    JobProgress& progress = context.progress();
    BatchOptions options;
    options.stop = context.stopToken();
    options.progress = [&progress](const std::filesystem::path& object) {
        progress.enterFolder(object.parent_path().string());
    };
    options.onObject = [&progress](const ObjectResult& result) {
        progress.objectDone(!result.ok());
    };
    return options;
}

void watchMaintenance(MaintenanceContext& maintenance, JobContext& context) {
    JobProgress& progress = context.progress();
    maintenance.onVisit = [&progress](const std::string& object) {
        progress.enterFolder(std::filesystem::path(object).parent_path().string());
        progress.objectDone(false);
    };
    maintenance.onFailure = [&progress](const std::string&) { progress.objectFailed(); };
}

std::function<void(const WalkStats&)> watchedWalk(JobContext& context) {
    JobProgress& progress = context.progress();
    return [&progress](const WalkStats& stats) { progress.setWalked(stats.folders, stats.files); };
}

}  // namespace qm
