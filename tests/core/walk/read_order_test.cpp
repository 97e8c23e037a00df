#include "core/walk/read_order.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Files listed in hash order (inodes 30, 10, 20, 40) around a sub-folder.
void listScrambled(DirectoryListing& listing) {
    listing.add("c", EntryKind::File, {}, 30);
    listing.add("a", EntryKind::File, {}, 10);
    listing.add("sub", EntryKind::Folder, {1, 5}, 5);
    listing.add("b", EntryKind::File, {}, 20);
    listing.add("d", EntryKind::File, {}, 40);
}

TEST(ReadOrderTest, LargeFoldersAreReadByInodeSmallOnesAsListed) {
    DirectoryListing listing;
    listScrambled(listing);
    const struct {
        std::size_t inodeOrderFrom;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {6, {0, 1, 3, 4}},  // fewer entries than the threshold: as listed
        {5, {1, 3, 0, 4}},  // at the threshold: by inode, the folder left out
        {0, {1, 3, 0, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filesInReadOrder(listing, c.inodeOrderFrom), c.expected) << c.inodeOrderFrom;
    }
}

TEST(ReadOrderTest, EntriesWithoutInodesKeepTheListingsOrder) {
    DirectoryListing listing;
    listing.add("z", EntryKind::File);
    listing.add("y", EntryKind::File);
    listing.add("x", EntryKind::File);
    EXPECT_EQ(filesInReadOrder(listing, 0), (std::vector<std::uint32_t>{0, 1, 2}));
}

}  // namespace
}  // namespace qm
