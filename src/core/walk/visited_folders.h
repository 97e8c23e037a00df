// The folders one walk has entered, by device and inode: a folder reached by a second path (a
// bind mount inside the walked tree, or one of the tree itself) is walked once, by the path that
// reached it first. Safe to share between the workers of a parallel walk.
#pragma once

#include <mutex>
#include <unordered_set>

#include "core/walk/directory_reader.h"

namespace qm {

class VisitedFolders {
public:
    // True the first time `id` is entered, and always for a folder the reader cannot name.
    bool enter(FolderId id);
    // The same for the start folder of a walk, named by its own listing.
    bool enter(const DirectoryListing& listing) { return enter(listing.id()); }

private:
    struct Hash {
        std::size_t operator()(const FolderId& id) const {
            return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ULL ^ id.device);
        }
    };
    std::mutex m_mutex;
    std::unordered_set<FolderId, Hash> m_seen;
};

}  // namespace qm
