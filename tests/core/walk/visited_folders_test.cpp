#include "core/walk/visited_folders.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Enough folders that every part of the set grows several times while keeping each one once;
// the same inode on another device is another folder, and a folder nobody could name is always
// entered.
TEST(VisitedFolders, EachFolderIsEnteredOnceHoweverManyThereAre) {
    VisitedFolders visited;
    constexpr std::uint64_t kFolders = 20000;
    for (std::uint64_t inode = 1; inode <= kFolders; ++inode) {
        ASSERT_TRUE(visited.enter(FolderId{7, inode})) << inode;
    }
    for (std::uint64_t inode = 1; inode <= kFolders; ++inode) {
        ASSERT_FALSE(visited.enter(FolderId{7, inode})) << inode;
    }
    EXPECT_TRUE(visited.enter(FolderId{8, 1}));
    EXPECT_FALSE(visited.enter(FolderId{8, 1}));
    EXPECT_TRUE(visited.enter(FolderId{}));
    EXPECT_TRUE(visited.enter(FolderId{}));
}

}  // namespace
}  // namespace qm
