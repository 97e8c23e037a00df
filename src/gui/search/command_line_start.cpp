#include "gui/search/command_line_start.h"

#include "core/platform/other_instances.h"
#include "core/search/command_line_search.h"
#include "core/search/search_texts.h"
#include "gui/search/search_controller.h"
#include "gui/search/unreadable_report.h"
#include "gui/search/window_reach.h"
#include "gui/shell/app_state.h"
#include "gui/shell/job_progress.h"
#include "gui/shell/job_result.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/wait_window.h"
#include "gui/shell/window_services.h"
#include "gui/views/result_list_view.h"

namespace qm {

CommandLineStart::CommandLineStart(const WindowServices& services, SearchController& search)
    : QObject(&services.window()), m_services(services), m_search(search) {}

void CommandLineStart::install() {
    m_services.hooks().runCommandLineSearch = [this] { run(); };
}

namespace {

// The rows, and the folders the search could not read.
struct Found {
    std::vector<ResultRow> rows;
    std::vector<UnreadableFolder> unreadable;
};

}  // namespace

void CommandLineStart::run() {
    AppState& state = m_services.state();
    const auto search = parseCommandLineSearch(state.arguments(), state.programFolder());
    if (!search) {
        return;
    }
    setCurrentFolder(m_services, toQString(search->folder));
    WaitWindowHost& wait = m_services.waitWindow();
    startJobFor<Result<Found>>(
        m_services.jobs(), JobKind::Walk, QString(),
        [&state, &wait, search = *search](JobContext& context) -> Result<Found> {
            endOtherInstances(kGrace);
            Found found;
            CommandLineControl control;
            control.stop = context.stopToken();
            control.progress = [&wait](double percent) {
                wait.setProgressText(toQString(progressText(percent)));
            };
            control.onObject = [&progress = context.progress()](const std::string& object) {
                progress.enterFolder(std::filesystem::path(object).parent_path().string());
                progress.objectDone(false);
            };
            control.reader = state.folderReader;
            control.unreadable = &found.unreadable;
            auto rows = runCommandLineSearch(search, state.streams(), state.files(), control);
            if (!rows) {
                return std::unexpected(rows.error());
            }
            found.rows = std::move(*rows);
            return found;
        },
        [this, memos = search->mode == CommandLineMode::FileMemos](
            std::optional<Result<Found>>& found, const QString&) {
            // A failed or stopped search leaves the list empty without a message; folders that
            // could not be read are named, as after a search started in the window.
            const bool done = found && *found;
            m_search.showRows(done ? std::move((*found)->rows) : std::vector<ResultRow>{});
            if (done) {
                // The count of the rows shown, not that of the folder listed meanwhile.
                const auto rows =
                    static_cast<std::size_t>(m_services.searchResults()->results()->count());
                m_services.status()->setPartText(
                    2, QString::fromStdString(memos ? search_text::memoSearchStatus(rows)
                                                    : search_text::tagSearchStatus(rows)));
                reportUnreadableFolders(m_services, (*found)->unreadable);
            }
        });
}

}  // namespace qm
