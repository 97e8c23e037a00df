#include "core/platform/codepage.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct Case {
    const char* name;
    std::string utf8;
    std::string stored;
};

TEST(Codepage, EncodesAndDecodesKnownTexts) {
    const Case cases[] = {
        {"ascii", "abc+<x>", "abc+<x>"},
        {"kind marker", "<文件>+合同", "<\xCE\xC4\xBC\xFE>+\xBA\xCF\xCD\xAC"},
        {"euro is the single byte 0x80", "€5",
         "\x80"
         "5"},
        {"outside GBK goes to GB18030", "😀", "\x94\x39\xFC\x36"},
        {"middle dot", "·", "\xA1\xA4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codepage::encode(c.utf8), c.stored) << c.name;
        EXPECT_EQ(codepage::decode(c.stored), c.utf8) << c.name;
    }
}

TEST(Codepage, EveryDecodableDoubleByteCodeRoundTrips) {
    int decoded = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            std::string text = codepage::decode(bytes);
            decoded += codepage::hasEscapes(text) ? 0 : 1;
            ASSERT_EQ(codepage::encode(text), bytes) << std::hex << lead << ' ' << trail;
        }
    }
    EXPECT_GT(decoded, 21000);  // GBK has 21,886 double-byte characters
}

TEST(Codepage, UndecodableBytesSurviveAnEdit) {
    const std::string stored = "<\xCE\xC4\xBC\xFE>+\xFF\x81+tag+";  // 0xFF and a lone lead byte
    std::string text = codepage::decode(stored);
    EXPECT_TRUE(codepage::hasEscapes(text));
    // Remove the element "tag" as a record edit would; the broken bytes stay as they were.
    auto at = text.find("tag+");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, 4);
    EXPECT_EQ(codepage::encode(text), "<\xCE\xC4\xBC\xFE>+\xFF\x81+");
}

TEST(Codepage, FourByteSequencesAndTruncatedInputs) {
    EXPECT_EQ(codepage::encode(codepage::decode("\x81\x30\x81\x30")), "\x81\x30\x81\x30");
    EXPECT_EQ(codepage::encode(codepage::decode("ab\xCE")), "ab\xCE");  // cut in the middle
    EXPECT_EQ(codepage::decode(""), "");
}

}  // namespace
}  // namespace qm
