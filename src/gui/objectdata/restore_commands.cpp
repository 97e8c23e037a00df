#include "gui/objectdata/restore_commands.h"

#include <vector>

#include "core/repair/doctor.h"
#include "core/repair/doctor_repair.h"
#include "core/store/record.h"
#include "gui/browser/list_selection.h"
#include "gui/dialogs/dialogs.h"
#include "gui/maintenance/outcome_text.h"
#include "gui/search/window_reach.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/error_text.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/nothing_selected.h"
#include "gui/shell/store_job.h"
#include "gui/shell/window_services.h"

namespace qm {

namespace {

using Findings = std::vector<repair::Finding>;

// Objects whose restore failed keep what they had; each is named with its reason.
std::vector<ObjectResult> failedRestores(const Findings& findings) {
    std::vector<ObjectResult> failed;
    for (const repair::Finding& finding : findings) {
        if (finding.state == repair::FindingState::Failed && finding.error) {
            failed.push_back(failedResult(finding.path, finding.objectKind, *finding.error));
        }
    }
    return failed;
}

std::size_t countIn(const Findings& findings, repair::FindingState state) {
    std::size_t count = 0;
    for (const repair::Finding& finding : findings) {
        count += finding.state == state ? 1 : 0;
    }
    return count;
}

void reportRestored(const WindowServices& services, const Findings& findings) {
    if (reportFailedObjects(services, failedRestores(findings))) {
        return;
    }
    QString text = QStringLiteral("已从descript.ion恢复 %1 个对象的流标签。")
                       .arg(countIn(findings, repair::FindingState::Repaired));
    // A record the user emptied is no loss: saying it came back would be untrue.
    if (const std::size_t left = countIn(findings, repair::FindingState::Left); left > 0) {
        text += QStringLiteral("另有 %1 个对象的标签是被清除的（并非丢失），保持原样。").arg(left);
    }
    services.dialogs().timedMessage(
        &services.window(),
        {common_text::infoTitle(), text, MessageIcon::Information, MessageButtons::Ok}, 2000);
}

}  // namespace

RestoreCommands::RestoreCommands(const WindowServices& services, BrowserState& browser)
    : QObject(&services.window()), m_services(services), m_browser(browser) {}

void RestoreCommands::bind() {
    MenuRegistry& menus = m_services.menus();
    menus.bind(QStringLiteral("file.restoreFromMirror"), this, [this] { restoreSelected(); });
    menus.bind(QStringLiteral("folder.restoreLostBelow"), this, [this] { restoreBelow(); });
}

// Each selected object is looked at again under its folder's lock; one whose record is there
// after all is left as it is.
void RestoreCommands::restoreSelected() {
    const ListSelection rows = shownSelection(m_services);
    if (rows.paths.empty()) {
        m_services.dialogs().refuse(&m_services.window(), QString(),
                                    common_text::selectFilesFirst());
        return;
    }
    Findings findings;
    for (std::size_t i = 0; i < rows.paths.size(); ++i) {
        repair::Finding finding;
        finding.kind = repair::FindingKind::RecordLostMirrorHolds;
        finding.path = rows.paths[i];
        finding.objectKind =
            rows.folders.value(static_cast<qsizetype>(i)) ? ObjectKind::Folder : ObjectKind::File;
        findings.push_back(std::move(finding));
    }
    const ShownList list = rows.list;
    startStoreJob<Findings>(
        m_services,
        [findings](TagStore& store, const BatchOptions& options) mutable {
            repair::repairFindings(store, findings, {.repair = true}, options.stop);
            return findings;
        },
        [this, list](Findings& done) {
            AppState& state = m_services.state();
            TagStore store(state.streams(), state.files());
            RowUpdates updates(m_services, list, &m_browser);
            for (const repair::Finding& finding : done) {
                if (finding.state != repair::FindingState::Repaired) {
                    continue;
                }
                const auto record = finding.objectKind == ObjectKind::Folder
                                        ? store.readFolderRecord(finding.path)
                                        : store.readFileRecord(finding.path);
                const std::string tidy = record ? tidyRecord(*record) : std::string();
                updates.setRecord(finding.path, QString::fromStdString(tidy), !tidy.empty());
            }
            reportRestored(m_services, done);
        });
}

// Every file below the folder whose record was lost while its mirror line holds tags.
void RestoreCommands::restoreBelow() {
    const QString folder = currentFolder(m_services);
    if (!isWalkableFolder(folder)) {
        tellNoFolderChosen(m_services);
        return;
    }
    AppState& state = m_services.state();
    startStoreJob<Result<Findings>>(
        m_services,
        [&state, root = std::filesystem::path(folder.toStdString())](
            TagStore& store, const BatchOptions& options) -> Result<Findings> {
            repair::DoctorControl control;
            control.stop = options.stop;
            auto report =
                repair::runDoctor(state.walker(), store, state.jobSlot(), {root}, {}, control);
            if (!report) {
                return std::unexpected(report.error());
            }
            Findings lost;
            Findings unreadable;  // records that could not be read: failed already, and named
            for (repair::Finding& finding : report->findings) {
                if (finding.kind == repair::FindingKind::RecordLostMirrorHolds) {
                    lost.push_back(std::move(finding));
                } else if (finding.kind == repair::FindingKind::Unreadable) {
                    unreadable.push_back(std::move(finding));
                }
            }
            repair::repairFindings(store, lost, {.repair = true}, options.stop);
            std::move(unreadable.begin(), unreadable.end(), std::back_inserter(lost));
            // A folder that could not be read was not looked at: it is named with the failures.
            for (UnreadableFolder& skipped : report->unreadable) {
                repair::Finding unread;
                unread.path = skipped.path;
                unread.objectKind = ObjectKind::Folder;
                unread.state = repair::FindingState::Failed;
                unread.error = std::move(skipped.error);
                lost.push_back(std::move(unread));
            }
            return lost;
        },
        [this](Result<Findings>& done) {
            if (!done) {
                reportFailure(m_services, &done.error(), QString());
                return;
            }
            refreshFileList(m_services);
            reportRestored(m_services, *done);
        });
}

}  // namespace qm
