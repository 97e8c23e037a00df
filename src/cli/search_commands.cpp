#include "cli/commands.h"

namespace qm::cli {

void registerSearchCommands(CLI::App& /*app*/, Context& /*context*/) {}

}  // namespace qm::cli
