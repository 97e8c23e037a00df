/*
 * Walks a tree depth-first on an explicit stack, watching each folder before pushing its
 * sub-folders that are not links; folders that fail come back with their error.
 */
#include "core/guard/watch_tree.h"

namespace qm::guard {

namespace {

void pushSubfolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& to) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A listing error ends this loop without a word: the folder stays watched, but none of its
    // sub-folders are queued.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code kindError;
        if (entries->is_directory(kindError) && !entries->is_symlink(kindError)) {
            to.push_back(entries->path());
        }
    }
}

}  // namespace

std::vector<UnwatchedFolder> watchTree(FolderWatch& watch, const std::filesystem::path& root) {
    std::vector<UnwatchedFolder> unwatched;
    std::vector<std::filesystem::path> waiting{root};
    while (!waiting.empty()) {
        std::filesystem::path folder = std::move(waiting.back());
        waiting.pop_back();
        auto added = watch.add(folder);
        if (!added) {
            // Busy marks the watch limit: every folder still on the stack is handed back with the
            // same error, untried.
            const bool limitReached = added.error().code == ErrorCode::Busy;
            unwatched.push_back({std::move(folder), added.error()});
            if (limitReached) {
                for (auto& rest : waiting) {
                    unwatched.push_back({std::move(rest), added.error()});
                }
                break;
            }
            // Its sub-folders are never pushed, so this one entry stands for the whole subtree.
            continue;
        }
        pushSubfolders(folder, waiting);
    }
    return unwatched;
}

}  // namespace qm::guard
