#include "core/walk/visited_folders.h"

namespace qm {

bool VisitedFolders::enter(FolderId id) {
    if (!id.known()) {
        return true;
    }
    // The high bits pick the part, so the low bits the set's buckets use stay spread in each.
    Part& part = m_parts[(hash(id) >> 56) % kParts];
    std::lock_guard lock(part.mutex);
    return part.seen.insert(id).second;
}

}  // namespace qm
