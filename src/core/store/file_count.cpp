/*
 * Walks the tree with forEachFolderBelow and counts each listed file that is not a store file;
 * with no error handler and no stop token, unlistable folders add nothing and the count cannot be
 * cancelled.
 */
#include "core/store/file_count.h"

#include <algorithm>

#include "core/store/files_below.h"

namespace qm {

std::size_t countFilesBelow(const std::filesystem::path& root) {
    std::size_t count = 0;
    auto visit = [&count](const std::filesystem::path&,
                          const std::vector<std::filesystem::path>& files) {
        count += static_cast<std::size_t>(
            std::count_if(files.begin(), files.end(),
                          [](const std::filesystem::path& file) { return !isStoreFile(file); }));
    };
    forEachFolderBelow(root, visit, {});
    return count;
}

}  // namespace qm
