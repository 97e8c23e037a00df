// Copy to and move to run as a job: the wait window counts the entries carried and the objects
// that failed and names the folder being carried from, and its stop button ends the transfer
// between objects. A target that keeps no streams (FAT) is found by the job's checks, before
// anything is written; the user is then asked on the interface thread, Cancel preselected,
// whether the tags may travel in the name block and the target's descript.ion instead, and a
// second job carries them so.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "core/fileops/object_transfer.h"
#include "gui/shell/window_services.h"

namespace qm {

struct TransferRequest {
    std::vector<std::filesystem::path> paths;
    std::filesystem::path target;
    fileops::TransferMode mode = fileops::TransferMode::Copy;
};

// Gets the outcome on the interface thread; ErrorCode::Cancelled when the user kept the tagged
// objects where they are. Not called when the job failed as a whole (that is reported).
using TransferDone = std::function<void(Result<fileops::TransferOutcome>& outcome)>;

// False, doing nothing, while another job runs.
bool startTransferJob(const WindowServices& services, const TransferRequest& request,
                      TransferDone done);

}  // namespace qm
