// The private temporary folder: readable by its owner only, a fresh name each time, removed with
// everything in it when it goes.
#include <gtest/gtest.h>

#include <fstream>

#include "core/platform/private_temp_folder.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(PrivateTempFolder, OwnerOnlyFreshAndRemoved) {
    test::TempDir parent;
    fs::path first;
    {
        auto folder = PrivateTempFolder::create("qm-open-", parent.path());
        ASSERT_TRUE(folder) << folder.error().message;
        auto second = PrivateTempFolder::create("qm-open-", parent.path());
        ASSERT_TRUE(second);
        first = (*folder)->path();
        EXPECT_NE(first, (*second)->path());
        EXPECT_EQ(first.parent_path(), parent.path());
        EXPECT_TRUE(first.filename().string().starts_with("qm-open-"));
        EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
        std::ofstream(first / "copy.txt") << "x";
        fs::create_directories(first / "sub");
    }
    EXPECT_FALSE(fs::exists(first));
}

TEST(PrivateTempFolder, MissingParentIsAnError) {
    test::TempDir parent;
    auto folder = PrivateTempFolder::create("qm-", parent.path() / "missing");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code, ErrorCode::NotFound);
}

}  // namespace
}  // namespace qm
