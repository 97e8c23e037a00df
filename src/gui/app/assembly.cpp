#include "gui/app/assembly.h"

#include "gui/browser/browser_controller.h"
#include "gui/browser/default_search_paths.h"
#include "gui/browser/file_operations.h"
#include "gui/objectdata/object_data_area.h"
#include "gui/panels/quick_panels.h"
#include "gui/search/search_area.h"
#include "gui/search/search_controller.h"
#include "gui/settings/settings_setup.h"
#include "gui/shell/app_state.h"
#include "gui/shell/main_window.h"
#include "gui/tagging/tagging_area.h"
#include "gui/tags/dictionary_startup.h"

namespace qm {

ApplicationInputs ApplicationInputs::onRealDisk(std::filesystem::path programFolder) {
    return {.programFolder = std::move(programFolder),
            .arguments = {},
            .streams = makeSystemStreamStore(),
            .files = makeSystemFileIo(),
            .database = {}};
}

Application::Application(ApplicationInputs inputs, Dialogs& dialogs)
    : m_state(std::make_unique<AppState>(std::move(inputs.programFolder),
                                         std::move(inputs.arguments), std::move(inputs.streams),
                                         std::move(inputs.files))),
      m_window(std::make_unique<MainWindow>(*m_state, dialogs, std::move(inputs.desktopKeys))) {
    attachAreas(dialogs, inputs.database);
    setStartupHooks();
}

// The tag tree area and the settings let go of the window's controls before it goes.
Application::~Application() {
    m_settings.reset();
    m_dictionary.reset();
    m_window.reset();
}

// The order is the order the areas connect to the window's signals, so it stays fixed. The tag
// tree comes before the tagging commands, which are handed its controller.
void Application::attachAreas(Dialogs& dialogs, const TagDatabaseOptions& database) {
    const WindowServices services = m_window->services();
    const SearchArea search = attachSearchAndMaintenance(services);
    m_maintenance = &search.maintenance;
    m_browser = new BrowserController(services);
    QObject::connect(&search.search, &SearchController::resultsShown, m_browser,
                     &BrowserController::noteResultsShown);
    m_quickPanels = new QuickPanels(services, *m_browser);
    m_dictionary = std::make_unique<DictionaryStartup>(*m_state, dialogs, database);
    m_dictionary->install(services);
    attachTagging(services, *m_dictionary->tagTree(), m_browser->state());
    m_attachments = &attachObjectData(services, m_browser->state());
    m_settings = std::make_unique<SettingsSetup>(services, &m_dictionary->dictionary());
    m_settings->install();
    m_fileOperations = new FileOperations(services);
    m_fileOperations->install();
}

void Application::setStartupHooks() {
    MainWindow& window = *m_window;
    window.hooks().restoreQuickPanels = [panels = m_quickPanels] { panels->load(); };
    window.hooks().restoreDefaultSearchPaths = [&window] {
        restoreDefaultSearchPaths(window.config(), window.state());
    };
}

}  // namespace qm
