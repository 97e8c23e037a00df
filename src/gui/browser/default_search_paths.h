// Start-up reads the default search paths into the process-wide state; a search reads the key
// again each time, so an empty or unusable value simply leaves the list empty here.
#pragma once

namespace qm {

class AppState;
class Config;

void restoreDefaultSearchPaths(const Config& config, AppState& state);

}  // namespace qm
