#include "cli/commands.h"

namespace qm::cli {

void registerTaggingCommands(CLI::App& /*app*/, Context& /*context*/) {}

}  // namespace qm::cli
