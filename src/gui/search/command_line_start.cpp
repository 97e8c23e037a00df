#include "gui/search/command_line_start.h"

#include "core/platform/other_instances.h"
#include "core/search/command_line_search.h"
#include "gui/search/job_result.h"
#include "gui/search/search_controller.h"
#include "gui/search/window_reach.h"
#include "gui/shell/app_state.h"
#include "gui/shell/main_window.h"
#include "gui/shell/wait_window.h"

namespace qm {

CommandLineStart::CommandLineStart(MainWindow& window, SearchController& search)
    : QObject(&window), m_window(window), m_search(search) {}

void CommandLineStart::install() {
    m_window.hooks().runCommandLineSearch = [this] { run(); };
}

void CommandLineStart::run() {
    AppState& state = m_window.state();
    const auto search = parseCommandLineSearch(state.arguments(), state.programFolder());
    if (!search) {
        return;
    }
    setCurrentFolder(m_window, toQString(search->folder));
    WaitWindowHost& wait = m_window.waitWindow();
    using Rows = std::vector<ResultRow>;
    startJobFor<Result<Rows>>(
        m_window.jobs(), JobKind::Walk, QString(),
        [&state, &wait, search = *search](JobContext& context) {
            endOtherInstances(kGrace);
            CommandLineControl control;
            control.stop = context.stopToken();
            control.progress = [&wait](double percent) {
                wait.setProgressText(toQString(progressText(percent)));
            };
            return runCommandLineSearch(search, state.streams(), state.files(), control);
        },
        [this](std::optional<Result<Rows>>& rows, const QString&) {
            // The mode shows no message: a failed or stopped search leaves the list empty.
            m_search.showRows(rows && *rows ? std::move(**rows) : Rows{});
        });
}

}  // namespace qm
