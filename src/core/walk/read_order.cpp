#include "core/walk/read_order.h"

#include <algorithm>

namespace qm {

std::vector<std::uint32_t> filesInReadOrder(const DirectoryListing& listing,
                                            std::size_t inodeOrderFrom) {
    std::vector<std::uint32_t> files;
    files.reserve(listing.size());
    for (std::size_t i = 0; i < listing.size(); ++i) {
        if (listing.kind(i) == EntryKind::File) {
            files.push_back(static_cast<std::uint32_t>(i));
        }
    }
    if (listing.size() >= inodeOrderFrom) {
        std::stable_sort(files.begin(), files.end(), [&](std::uint32_t a, std::uint32_t b) {
            return listing.inode(a) < listing.inode(b);
        });
    }
    return files;
}

}  // namespace qm
