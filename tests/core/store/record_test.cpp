/*
 * Pins down the text form of a tag record: elements joined by "+", with the "<文件>" or "<目录>" kind
 * markers mixed in. In the tidy form, each element, markers and the empty element included, keeps
 * only its first appearance, and empty elements at the end are cut. recordElements,
 * recordHoldsTags and recordTags all read that tidy view. buildRecord and mergeRecord produce
 * stored text, which tidyRecord later cleans.
 */
#include "core/store/record.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// In "<文件>+甲++乙++丙" the second empty element is a repeat and is dropped, which gives
// "<文件>+甲++乙+丙". In "<文件>+甲++" the empties sit at the end and are cut, but a leading empty element
// stays.
TEST(RecordTest, TidyForm) {
    struct Case {
        std::string stored;
        std::string tidy;
    } cases[] = {
        {"<文件>+甲+乙+<文件>+丙+", "<文件>+甲+乙+丙"},
        {"", ""},
        {"<文件>+ABC+abc", "<文件>+ABC+abc"},  // case counts
        {"<文件>+甲++乙", "<文件>+甲++乙"},    // one empty element survives
        {"<文件>+甲++", "<文件>+甲"},
        {"<文件>+甲++乙++丙", "<文件>+甲++乙+丙"},  // at most one empty element
        {"+甲", "+甲"},                             // a leading "+" is an empty first element
        {"<目录>+", "<目录>"},
        {"+++", ""},
        {"<文件>+甲+乙+甲+乙+", "<文件>+甲+乙"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tidyRecord(c.stored), c.tidy) << c.stored;
    }
}

// Elements come from the tidy form, so repeats and trailing empties never appear, and "+" alone
// yields none.
TEST(RecordTest, ElementsAreThoseOfTheTidyForm) {
    EXPECT_EQ(recordElements("<文件>+甲+乙+<文件>+丙+"),
              (std::vector<std::string>{"<文件>", "甲", "乙", "丙"}));
    EXPECT_EQ(recordElements("<文件>+甲++乙"),
              (std::vector<std::string>{"<文件>", "甲", "", "乙"}));
    EXPECT_TRUE(recordElements("").empty());
    EXPECT_TRUE(recordElements("+").empty());
}

TEST(RecordTest, BuildAndMerge) {
    // The last argument decides whether the record ends in "+". Trailing empty elements are
    // dropped either way, as the {"甲", ""} row shows.
    EXPECT_EQ(buildRecord(kFileMarker, {"甲", "乙"}, true), "<文件>+甲+乙+");
    EXPECT_EQ(buildRecord(kFileMarker, {"甲", "乙"}, false), "<文件>+甲+乙");
    EXPECT_EQ(buildRecord(kFolderMarker, {}, true), "<目录>+");
    EXPECT_EQ(buildRecord(kFolderMarker, {}, false), "<目录>");
    EXPECT_EQ(buildRecord(kFileMarker, {"甲", ""}, false), "<文件>+甲");
    // Adding prefixes the new elements to the old stored text, untouched.
    EXPECT_EQ(mergeRecord(buildRecord(kFileMarker, {"丙"}, true), "<文件>+甲+乙+"),
              "<文件>+丙+<文件>+甲+乙+");
    // Merging leaves "丙" in twice; only tidying removes the later copy, so the new element keeps
    // its place at the front.
    EXPECT_EQ(tidyRecord(mergeRecord("<文件>+丙+", "<文件>+甲+丙")), "<文件>+丙+甲");
}

// Markers and empty elements are not tags, so a record holding only those carries none, while a
// bare element without any marker counts.
TEST(RecordTest, WhatCountsAsCarryingTags) {
    EXPECT_FALSE(recordHoldsTags(""));
    EXPECT_FALSE(recordHoldsTags("<文件>"));
    EXPECT_FALSE(recordHoldsTags("<目录>+"));
    EXPECT_FALSE(recordHoldsTags("<文件>++<文件>+"));
    EXPECT_TRUE(recordHoldsTags("<文件>+甲"));
    EXPECT_TRUE(recordHoldsTags("甲"));
    // Tags are gathered across both markers with empties and markers removed, and each tag is kept
    // only at its first appearance.
    EXPECT_EQ(recordTags("<文件>+甲++<目录>+乙+甲"), (std::vector<std::string>{"甲", "乙"}));
}

// A typed tag must fit in one element: it may not contain "+", edge brackets, line breaks, NUL,
// tab, DEL or other control bytes, and it may not have leading or trailing white space. An inner
// space, as in "合同 2023", is allowed.
TEST(RecordTest, TypedTagsAreOneElement) {
    EXPECT_TRUE(checkTypedTag("合同 2023"));
    // The explicit length 3 is needed so that the view keeps the NUL byte and the byte after it.
    for (std::string_view bad :
         {std::string_view(""), std::string_view("a+b"), std::string_view("[x"),
          std::string_view("x]"), std::string_view("a\nb"), std::string_view("a\rb"),
          std::string_view("a\0b", 3), std::string_view(" 甲"), std::string_view("甲 "),
          std::string_view("\t甲"), std::string_view(" "), std::string_view("a\tb"),
          std::string_view("\x1b[31m"), std::string_view("a\x7f")}) {
        auto checked = checkTypedTag(bad);
        ASSERT_FALSE(checked) << bad;
        EXPECT_EQ(checked.error().code, ErrorCode::InvalidArgument);
    }
}

}  // namespace
}  // namespace qm
