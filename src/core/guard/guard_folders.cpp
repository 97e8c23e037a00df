/*
 * Picks the guard's folders: the configured guard list, or the default search paths when that list
 * reads empty.
 */
#include "core/guard/guard_folders.h"

#include "core/search/tag_search.h"

namespace qm::guard {

Result<std::vector<std::string>> configuredGuardFolders(const Config& config) {
    std::string folders = config.read(config::kGuardFolders);
    if (folders.empty()) {
        folders = config.read(config::kDefaultSearchPaths);
    }
    return defaultSearchFolders(folders);
}

}  // namespace qm::guard
