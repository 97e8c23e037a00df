// The folders one walk has entered, by device and inode: a folder reached by a second path (a
// bind mount inside the walked tree, or one of the tree itself) is walked once, by the path that
// reached it first. Safe to share between the workers of a parallel walk.
#pragma once

#include <array>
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
    static std::size_t hash(const FolderId& id) {
        return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ULL ^ id.device);
    }
    struct Hash {
        std::size_t operator()(const FolderId& id) const { return hash(id); }
    };
    // Every folder of a walk passes here: one lock for all would have the workers of a parallel
    // walk queue for it, so the set is split by hash into parts with a lock each.
    struct Part {
        std::mutex mutex;
        std::unordered_set<FolderId, Hash> seen;
    };
    static constexpr std::size_t kParts = 16;
    std::array<Part, kParts> m_parts;
};

}  // namespace qm
