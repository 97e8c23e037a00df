/*
 * Checks the tag matching rule on whole record texts, and the tidying of stored records. Table
 * cases fix the rule: each included tag is a substring, no excluded tag is a substring, the kind
 * marker is part of the text, and an empty record never matches. Another case shows that matching
 * runs on decoded characters, not on the stored GBK bytes. The last table fixes how repeats and
 * trailing separators are dropped.
 */
#include "core/search/tag_matcher.h"

#include <gtest/gtest.h>

#include "core/platform/codepage.h"
#include "core/search/record_reading.h"

namespace qm {
namespace {

// One table row: the reason shown on failure, the tag lists, the record text and the expected
// answer.
struct MatchCase {
    const char* why;
    std::vector<std::string> included;
    std::vector<std::string> excluded;
    const char* record;
    bool matches;
};

// Matching is plain substring search on the record text, case-sensitive and blind to '+'
// boundaries. "A+B" matches inside "+A+B+C", and an empty included list matches any non-empty
// record.
TEST(TagMatcherTest, FollowsTheSubstringRule) {
    const MatchCase cases[] = {
        {"a tag inside another tag", {"AB"}, {}, "<文件>+XABY", true},
        {"the tag itself", {"AB"}, {}, "<文件>+AB", true},
        {"case counts", {"ab"}, {}, "<文件>+XABY", false},
        {"case counts (exact)", {"ab"}, {}, "<文件>+AB", false},
        {"an excluded tag present", {"A"}, {"B"}, "<文件>+A+B", false},
        {"an excluded tag absent", {"A"}, {"B"}, "<文件>+A+C", true},
        {"every included tag needed", {"合同", "2023"}, {}, "<文件>+合同+2022", false},
        {"all included present", {"合同", "2023"}, {"草稿"}, "<文件>+2023+合同+", true},
        {"the kind marker is part of the text", {"文件"}, {}, "<文件>+甲", true},
        {"the marker's brackets too", {"<"}, {}, "<目录>+乙", true},
        {"excluded inside the marker", {"甲"}, {"目录"}, "<目录>+甲", false},
        {"element boundaries are not respected", {"A+B"}, {}, "<文件>+A+B+C", true},
        {"repeated elements", {"A"}, {"C"}, "<文件>+A+A+B", true},
        {"a parent tag counts only when stored", {"项目"}, {}, "<文件>+项目甲", true},
        {"no tags: any non-empty record", {}, {}, "<文件>+", true},
        {"only a kind marker is still text", {}, {}, "<文件>", true},
        {"an empty record never matches", {}, {}, "", false},
        {"an empty record never matches, excluded only", {}, {"X"}, "", false},
    };
    for (const auto& c : cases) {
        // A fresh matcher is built for each case, so the cases do not share state.
        TagMatcher matcher(c.included, c.excluded);
        EXPECT_EQ(matcher.matches(c.record), c.matches) << c.why;
    }
}

// On the stored GBK bytes an ASCII tag could match the trail byte of a double-byte character;
// the rule compares characters, so it must not.
TEST(TagMatcherTest, NeverMatchesHalfACharacter) {
    const std::string stored = "<\xCE\xC4\xBC\xFE>+\x81\x41\x81\x42";  // <文件>+ and two characters
    const std::string record = codepage::decode(stored);
    ASSERT_EQ(codepage::encode(record), stored);
    // Confirms the raw bytes really hold an 'A', so the false below comes from matching on decoded
    // characters.
    ASSERT_NE(stored.find('A'), std::string::npos);
    EXPECT_FALSE(TagMatcher({"A"}, {}).matches(record));
    // The excluded 'A' does not stop the match either, since no decoded character is 'A'.
    EXPECT_TRUE(TagMatcher({"<"}, {"A"}).matches(record));
}

// A repeated element is dropped, the kind marker included, while trailing '+' separators go and
// case-distinct tags stay. One empty element between tags survives: "甲++乙" is kept, but in
// "甲++乙++丙" the second empty element is a repeat, giving "甲++乙+丙".
TEST(TidyRecordTest, DropsRepeatsAndTrailingSeparators) {
    struct Case {
        const char* stored;
        const char* tidy;
    };
    const Case cases[] = {
        {"<文件>+甲+乙+<文件>+丙+", "<文件>+甲+乙+丙"},
        {"", ""},
        {"<文件>+ABC+abc", "<文件>+ABC+abc"},
        {"<文件>+甲++乙", "<文件>+甲++乙"},
        {"<文件>+甲++", "<文件>+甲"},
        {"<文件>+A+A+B", "<文件>+A+B"},
        {"<文件>+", "<文件>"},
        {"+a+", "+a"},
        {"<目录>+甲++乙++丙", "<目录>+甲++乙+丙"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(search_detail::tidyRecord(c.stored), c.tidy) << c.stored;
    }
}

}  // namespace
}  // namespace qm
