#include "gui/browser/default_search_paths.h"

#include "core/search/tag_search.h"
#include "core/settings/config.h"
#include "gui/shell/app_state.h"

namespace qm {

void restoreDefaultSearchPaths(const Config& config, AppState& state) {
    auto folders = defaultSearchFolders(config.read(config::kDefaultSearchPaths));
    state.defaultSearchPaths = folders ? std::move(*folders) : std::vector<std::string>{};
}

}  // namespace qm
