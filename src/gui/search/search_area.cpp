#include "gui/search/search_area.h"

#include "gui/maintenance/folder_commands.h"
#include "gui/maintenance/maintenance_commands.h"
#include "gui/search/command_line_start.h"
#include "gui/search/search_controller.h"
#include "gui/shell/main_window.h"

namespace qm {

void attachSearchAndMaintenance(MainWindow& window) {
    auto* search = new SearchController(window);
    (new CommandLineStart(window, *search))->install();
    (new FolderCommands(window))->bind();
    (new MaintenanceCommands(window))->bind();
}

}  // namespace qm
