#include "gui/search/search_area.h"

#include "gui/maintenance/folder_commands.h"
#include "gui/maintenance/maintenance_commands.h"
#include "gui/search/command_line_start.h"
#include "gui/search/search_controller.h"
#include "gui/shell/window_services.h"

namespace qm {

SearchArea attachSearchAndMaintenance(const WindowServices& services) {
    auto* search = new SearchController(services);
    (new CommandLineStart(services, *search))->install();
    (new FolderCommands(services))->bind();
    auto* maintenance = new MaintenanceCommands(services);
    maintenance->bind();
    return {*search, *maintenance};
}

}  // namespace qm
