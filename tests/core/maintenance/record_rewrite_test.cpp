/*
 * Table-driven checks of two rewrites of a '+'-separated record whose first element may be a kind
 * marker such as <文件>; each failure prints the stored record.
 */
#include "core/maintenance/record_rewrite.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(RecordRewrite, Reorganises) {
    struct Case {
        const char* stored;
        const char* marker;
        const char* expected;
    };
    // Per these cases, reorganising adds the marker in front only when it is absent anywhere,
    // drops repeated elements but keeps the first of each, compares case-sensitively, keeps inner
    // empty elements but not trailing ones, ends with '+', and leaves an empty record empty.
    const Case cases[] = {
        {"<文件>+甲+乙+<文件>+甲", "<文件>", "<文件>+甲+乙+"},
        {"<文件>+A+B+A+", "<文件>", "<文件>+A+B+"},
        {"甲+乙", "<文件>", "<文件>+甲+乙+"},
        {"A+B", "<文件>", "<文件>+A+B+"},
        {"<目录>+X+X", "<目录>", "<目录>+X+"},
        {"<文件>+甲++乙", "<文件>", "<文件>+甲++乙+"},
        {"<文件>+甲++", "<文件>", "<文件>+甲+"},
        {"<文件>+ABC+abc", "<文件>", "<文件>+ABC+abc+"},
        {"乙+<文件>+甲", "<文件>", "乙+<文件>+甲+"},  // the marker is there, only not first
        {"", "<文件>", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reorganisedRecord(c.stored, c.marker), c.expected) << c.stored;
    }
}

TEST(RecordRewrite, ReplacesWholeElementsOnly) {
    struct Case {
        const char* stored;
        const char* oldTag;
        const char* newTag;
        std::optional<std::string> expected;
    };
    // Only whole elements equal to the old tag are replaced, case-sensitively, and every such
    // element is replaced. No match gives nullopt. The trailing '+' ends the record and does not
    // open an empty element, so '<文件>+丙+' has nothing for an empty old tag to match.
    const Case cases[] = {
        {"<文件>+甲+丙", "甲", "乙", "<文件>+乙+丙"},
        {"<文件>+甲甲+丙", "甲", "乙", std::nullopt},
        {"<文件>+丙", "甲", "乙", std::nullopt},
        {"<文件>+ab+AB", "ab", "Z", "<文件>+Z+AB"},
        {"<文件>+AB", "ab", "Z", std::nullopt},
        {"<文件>+甲+丙", "甲", "", "<文件>++丙"},
        {"<文件>+甲+", "甲", "", "<文件>++"},
        {"<文件>+甲+乙+甲+", "甲", "丁", "<文件>+丁+乙+丁+"},
        {"<文件>++丙", "", "X", "<文件>+X+丙"},  // an empty old tag matches empty elements only
        {"<文件>+丙+", "", "X", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replacedTagRecord(c.stored, c.oldTag, c.newTag), c.expected) << c.stored;
    }
}

}  // namespace
}  // namespace qm
