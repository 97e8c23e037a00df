#include "cli/commands.h"

namespace qm::cli {

void registerMaintenanceCommands(CLI::App& /*app*/, Context& /*context*/) {}

}  // namespace qm::cli
