#include "core/store/text_routines.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(TextRoutinesTest, TextBetweenMarkers) {
    struct Case {
        std::string text, start, end;
        size_t from;
        bool ignoreCase;
        std::string expected;
    } cases[] = {
        {"a<b>c</b>", "<b>", "</b>", 1, false, "c"},
        {"a<b>c</b><b>d</b>", "<b>", "</b>", 5, false, "d"},  // from position 5 on
        {"a<b>c</b>", "<B>", "</B>", 1, false, ""},
        {"a<b>c</b>", "<B>", "</B>", 1, true, "c"},
        {"a<b>c", "<b>", "</b>", 1, false, ""},  // end missing
        {"name=\"报告.doc\" x", "name=#引号", "#引号", 1, false, "报告.doc"},
        {"x", "x", "x", 9, false, ""},  // start beyond the text
        {"<b></b>", "<b>", "</b>", 1, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textBetween(c.text, c.start, c.end, c.from, c.ignoreCase), c.expected)
            << c.text << " " << c.start;
    }
}

TEST(TextRoutinesTest, FindLineContaining) {
    const std::string text = "Alpha\r\nbeta\r\nALPHA beta\r\n甲乙";
    EXPECT_EQ(findLineContaining(text, "alpha"), 1u);
    EXPECT_EQ(findLineContaining(text, "alpha", 2, true), 3u);
    EXPECT_EQ(findLineContaining(text, "alpha", 2, false), 1u);  // first line ignored without flag
    EXPECT_EQ(findLineContaining(text, "alpha", 1, false, true), 0u);
    EXPECT_EQ(findLineContaining(text, "ALPHA", 1, false, true), 3u);
    EXPECT_EQ(findLineContaining(text, "乙"), 4u);
    EXPECT_EQ(findLineContaining(text, "gamma"), 0u);
}

TEST(TextRoutinesTest, DeleteLine) {
    struct Case {
        std::string text;
        size_t line;
        std::string expected;
    } cases[] = {
        {"a\r\nb\r\nc", 2, "a\r\nc"}, {"a", 1, ""},     {"a\r\nb", 1, "b"},
        {"a\r\nb", 2, "a"},           {"\r\nx", 2, ""}, {"a\r\nb", 5, "a\r\nb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deleteLine(c.text, c.line), c.expected) << c.text << " " << c.line;
    }
}

TEST(TextRoutinesTest, UniqueAndIndex) {
    EXPECT_EQ(uniqueTexts({"b", "a", "b", "B", "a"}), (std::vector<std::string>{"b", "a", "B"}));
    EXPECT_EQ(uniqueNumbers({3, 1, 3, 2, 1}), (std::vector<std::int64_t>{3, 1, 2}));
    EXPECT_EQ(indexOfText({"x", "y", "y"}, "y"), 2);
    EXPECT_EQ(indexOfText({"x"}, "X"), -1);
    EXPECT_EQ(indexOfNumber({5, 6}, 6), 2);
    EXPECT_EQ(indexOfNumber({}, 6), -1);
}

TEST(TextRoutinesTest, LowerCaseKeepsByteLength) {
    EXPECT_EQ(lowerCase("ABC abc"), "abc abc");
    EXPECT_EQ(lowerCase("ÀÉÖ×Þ"), "àéö×þ");
    EXPECT_EQ(lowerCase("ΑΒΓ"), "αβγ");
    EXPECT_EQ(lowerCase("АБЁ"), "абё");
    EXPECT_EQ(lowerCase("ＡＢＣ"), "ａｂｃ");
    EXPECT_EQ(lowerCase("合同A"), "合同a");
    const std::string broken = "A\xC3";  // a cut sequence passes unchanged
    EXPECT_EQ(lowerCase(broken), "a\xC3");
    EXPECT_TRUE(startsWithIgnoringCase("\"REPORT.txt\" x", "\"report.TXT\""));
    EXPECT_EQ(findIgnoringCase("plan-qm[#a]", "-QM"), 4u);
}

}  // namespace
}  // namespace qm
