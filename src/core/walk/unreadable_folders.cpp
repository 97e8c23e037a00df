#include "core/walk/unreadable_folders.h"

namespace qm {

UnreadableFolders::UnreadableFolders(DirectoryReader* inner)
    : m_inner(inner != nullptr ? *inner : systemDirectoryReader()) {}

Result<void> UnreadableFolders::list(const std::string& folder, DirectoryListing& listing) {
    auto listed = m_inner.list(folder, listing);
    if (!listed) {
        std::string path = folder;
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        std::lock_guard lock(m_mutex);
        if (m_known.insert(path).second) {
            Error error = listed.error();
            error.path = path;
            m_failed.push_back({std::move(path), std::move(error)});
        }
    }
    return listed;
}

std::vector<UnreadableFolder> UnreadableFolders::take() {
    std::lock_guard lock(m_mutex);
    m_known.clear();
    return std::exchange(m_failed, {});
}

}  // namespace qm
