#include "cli/commands.h"

namespace qm::cli {

void registerStoreCommands(CLI::App& /*app*/, Context& /*context*/) {}

}  // namespace qm::cli
