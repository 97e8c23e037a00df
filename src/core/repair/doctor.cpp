/*
 * Runs the doctor over a list of folders: each folder is scanned in turn, the parts are summed
 * into one report, and its findings are sorted by folder. Repair runs only when the options ask
 * for it. In that case the disk job slot is entered first and its ticket is held until runDoctor
 * returns, so the scan and the repair both run inside that job.
 */
#include "core/repair/doctor.h"

#include <algorithm>

#include "core/repair/doctor_repair.h"
#include "core/repair/doctor_scan.h"

namespace qm::repair {

namespace {

// Groups the findings by parent folder, then orders them by name. For example, "/a/z" (parent
// "/a") sorts before "/a/b/c" (parent "/a/b").
void sortByFolder(std::vector<Finding>& findings) {
    std::sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        const auto pa = a.path.parent_path();
        const auto pb = b.path.parent_path();
        if (pa != pb) {
            return pa < pb;
        }
        return a.path.filename() < b.path.filename();
    });
}

// The first folder that fails to scan ends the run with its error, and the parts already gathered
// are dropped.
Result<DoctorReport> scanAll(ParallelWalker& walker, TagStore& store,
                             const std::vector<std::filesystem::path>& folders,
                             const DoctorControl& control) {
    DoctorReport report;
    for (const auto& folder : folders) {
        auto part = scanFolder(walker, store, folder.string(), control);
        if (!part) {
            return std::unexpected(part.error());
        }
        report.folders += part->folders;
        report.objects += part->objects;
        std::move(part->unreadable.begin(), part->unreadable.end(),
                  std::back_inserter(report.unreadable));
        std::move(part->findings.begin(), part->findings.end(),
                  std::back_inserter(report.findings));
    }
    sortByFolder(report.findings);
    return report;
}

}  // namespace

size_t DoctorReport::count(FindingState state) const {
    return static_cast<size_t>(std::count_if(findings.begin(), findings.end(),
                                             [&](const Finding& f) { return f.state == state; }));
}

Result<DoctorReport> runDoctor(ParallelWalker& walker, TagStore& store, JobSlot& slot,
                               const std::vector<std::filesystem::path>& folders,
                               const DoctorOptions& options, const DoctorControl& control) {
    std::optional<JobSlot::Ticket> ticket;
    if (options.repair) {
        auto entered = slot.enterDiskJob("doctor --repair");
        if (!entered) {
            return std::unexpected(entered.error());
        }
        ticket.emplace(std::move(*entered));
    }
    auto report = scanAll(walker, store, folders, control);
    if (!report || !options.repair) {
        return report;
    }
    repairFindings(store, report->findings, options, control.stop);
    // Findings not reached before a stop keep the state Found.
    report->stopped = control.stop.stop_possible() && control.stop.stop_requested();
    return report;
}

}  // namespace qm::repair
