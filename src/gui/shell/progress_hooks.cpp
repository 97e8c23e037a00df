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

void watchTransfer(fileops::TransferOptions& options, JobContext& context) {
    JobProgress& progress = context.progress();
    options.stop = context.stopToken();
    options.onVisit = [&progress](const std::filesystem::path& entry) {
        progress.enterFolder(entry.parent_path().string());
        progress.objectDone(false);
    };
    options.onFailure = [&progress](const std::filesystem::path&) { progress.objectFailed(); };
}

std::function<void(const WalkStats&)> watchedWalk(JobContext& context) {
    JobProgress& progress = context.progress();
    return [&progress](const WalkStats& stats) { progress.setWalked(stats.folders, stats.files); };
}

WatchedReader::WatchedReader(DirectoryReader* inner, JobContext& context)
    : m_inner(inner != nullptr ? *inner : systemDirectoryReader()),
      m_progress(context.progress()) {}

Result<void> WatchedReader::list(const std::string& folder, DirectoryListing& listing) {
    const bool rootOnly = folder.size() == 1;
    m_progress.enterFolder(!rootOnly && folder.ends_with('/') ? folder.substr(0, folder.size() - 1)
                                                              : folder);
    auto listed = m_inner.list(folder, listing);
    if (!listed) {
        m_progress.objectFailed();
    }
    return listed;
}

}  // namespace qm
