#include "core/walk/visited_folders.h"

namespace qm {

bool VisitedFolders::enter(FolderId id) {
    if (!id.known()) {
        return true;
    }
    // The high bits pick the part, so the low bits the table uses stay spread in each.
    Part& part = m_parts[(hash(id) >> 60) % kParts];
    std::lock_guard lock(part.mutex);
    if ((part.used + 1) * 2 > part.slots.size()) {
        grow(part);
    }
    if (!insert(part.slots, id)) {
        return false;
    }
    ++part.used;
    return true;
}

// False when `id` is in the table already.
bool VisitedFolders::insert(std::vector<FolderId>& slots, FolderId id) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash(id) & mask;; i = (i + 1) & mask) {
        if (!slots[i].known()) {
            slots[i] = id;
            return true;
        }
        if (slots[i] == id) {
            return false;
        }
    }
}

void VisitedFolders::grow(Part& part) {
    std::vector<FolderId> larger(part.slots.empty() ? kFirstSlots : part.slots.size() * 2);
    for (const FolderId& id : part.slots) {
        if (id.known()) {
            insert(larger, id);
        }
    }
    part.slots = std::move(larger);
}

}  // namespace qm
