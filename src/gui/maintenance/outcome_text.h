// What the folder-wide and whole-disk commands tell the user when a run did not simply finish:
// how far a stopped run got, and which objects kept their old data because a write failed.
#pragma once

#include <QString>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/maintenance/export_job.h"
#include "core/maintenance/maintenance_job.h"
#include "core/store/object_result.h"
#include "gui/shell/error_box.h"

namespace qm {

class JobContext;
class WindowServices;

// "已停止：…" with the counts, or empty when the run was not stopped.
QString stoppedText(std::size_t visited, std::size_t changed);
// The failed objects, each with its error sentence (at most the first few, then a count).
QString failuresText(const std::vector<ObjectResult>& failures);
QString failuresText(const std::vector<ObjectFailure>& failures);

// Shows the stop notice or the failures; true when there was something to show (the caller then
// shows no completion message).
bool reportOutcome(const WindowServices& services, const BelowSummary& summary);
bool reportOutcome(const WindowServices& services, const JobReport& report);
// Names the objects among `results` whose write failed, with the reason of each, in an error box;
// false (and nothing shown) when every write succeeded.
bool reportFailedObjects(const WindowServices& services, const std::vector<ObjectResult>& results);

// The end of an export: the failure, the stop notice or the failed objects, else `doneText` in a
// box that closes itself after `closeAfterMs`.
void reportExportEnd(const WindowServices& services, std::optional<Result<ExportResult>>& result,
                     const QString& failure, const QString& doneText, int closeAfterMs);

// What a folder-wide or whole-disk job works with: the window's stores, its wait window for the
// progress lines and counts, and the job's stop request.
MaintenanceContext maintenanceContext(const WindowServices& services, JobContext& job);

}  // namespace qm
