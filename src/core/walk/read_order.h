// The order a folder's files are read in. In a large folder the volume lists entries in the order
// of its name index (hashed on ext4), which scatters them over the inode table: reading their
// attributes in that order makes every read a random one on a cold cache. Sorted by inode number,
// neighbouring reads fall in the same or the next inode-table block, which the disk and the
// read-ahead serve together. Small folders fit in a few blocks either way and are not sorted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/walk/directory_reader.h"

namespace qm {

// From this many entries on a folder's files are read in inode order: below it the sort costs
// more than the few blocks it would save.
inline constexpr std::size_t kInodeOrderFrom = 10'000;

// The indexes of the listing's files (EntryKind::File), in the listing's order when it holds
// fewer than `inodeOrderFrom` entries, otherwise by inode number (entries of the same inode, or
// of none known, in the listing's order).
std::vector<std::uint32_t> filesInReadOrder(const DirectoryListing& listing,
                                            std::size_t inodeOrderFrom = kInodeOrderFrom);

}  // namespace qm
