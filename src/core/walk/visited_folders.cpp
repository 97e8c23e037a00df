#include "core/walk/visited_folders.h"

namespace qm {

bool VisitedFolders::enter(FolderId id) {
    if (!id.known()) {
        return true;
    }
    std::lock_guard lock(m_mutex);
    return m_seen.insert(id).second;
}

}  // namespace qm
