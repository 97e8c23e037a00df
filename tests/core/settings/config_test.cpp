#include "core/settings/config.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qm {
namespace {

TEST(Config, DefaultsWithoutAFile) {
    test::TempDir dir;
    auto io = makeSystemFileIo();
    Config config(*io, dir.path());
    EXPECT_EQ(config.readInt(config::kFontSize), 9);
    EXPECT_EQ(config.readInt(config::kSkin), 0);
    EXPECT_EQ(config.read(config::kPreviewPictures), "1");
    EXPECT_EQ(config.read(config::kAddParentTags), "真");
    EXPECT_EQ(config.read(config::kDefaultSearchPaths), "");
    EXPECT_TRUE(config.sectionKeys(config::kQuickTagsSection).empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "config.ini"));  // reading creates nothing
}

TEST(Config, TextToIntTakesLeadingDigitsOrZero) {
    const std::pair<const char*, int> cases[] = {{"12", 12}, {" 7 ", 7}, {"abc", 0},        {"", 0},
                                                 {"-3", -3}, {"5x", 5},  {"99999999999", 0}};
    for (auto [text, value] : cases) {
        EXPECT_EQ(textToInt(text), value) << text;
    }
}

TEST(Config, QuickTagWithEqualsSignListsOnce) {
    test::TempDir dir;
    auto io = makeSystemFileIo();
    Config config(*io, dir.path());
    ASSERT_TRUE(config.profile().write(config::kQuickTagsSection, "常用标签0", "a=b"));
    ASSERT_TRUE(config.profile().write(config::kQuickTagsSection, "常用标签1", "合同"));
    auto entries = config.sectionEntries(config::kQuickTagsSection);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"常用标签0", "a=b"}));
    EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"常用标签1", "合同"}));
}

}  // namespace
}  // namespace qm
