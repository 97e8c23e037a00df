// The folders one walk has entered, by device and inode: a folder reached by a second path (a
// bind mount inside the walked tree, or one of the tree itself) is walked once, by the path that
// reached it first. Safe to share between the workers of a parallel walk.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/walk/directory_reader.h"

namespace qm {

class VisitedFolders {
public:
    // True the first time `id` is entered, and always for a folder the reader cannot name.
    bool enter(FolderId id);
    // The same for the start folder of a walk, named by its own listing.
    bool enter(const DirectoryListing& listing) { return enter(listing.id()); }

private:
    // Every folder of a walk passes here, so the set is split by hash into parts with a lock
    // each (one lock for all had the workers of a parallel walk queue for it), and each part
    // is an open-addressed table: a node set spent more time dividing by its prime bucket count
    // and following pointers than the walk spent on the folder's listing.
    struct Part {
        std::mutex mutex;
        std::vector<FolderId> slots;  // a slot not known() is free; the size a power of two
        std::size_t used = 0;
    };
    static constexpr std::size_t kParts = 16;
    static constexpr std::size_t kFirstSlots = 256;

    static std::uint64_t hash(const FolderId& id) {
        const std::uint64_t mixed = id.inode * 0x9E3779B97F4A7C15ULL ^ id.device;
        return mixed ^ (mixed >> 29);
    }
    static bool insert(std::vector<FolderId>& slots, FolderId id);
    static void grow(Part& part);

    std::array<Part, kParts> m_parts;
};

}  // namespace qm
