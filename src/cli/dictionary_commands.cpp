#include "cli/commands.h"

namespace qm::cli {

void registerDictionaryCommands(CLI::App& /*app*/, Context& /*context*/) {}

}  // namespace qm::cli
