/*
 * Checks codepage::encode and codepage::decode, which convert between UTF-8 text and the stored
 * GBK/GB18030 byte form. Fixed tables pin known texts and codes in both directions. Exhaustive
 * loops cover every double-byte code, every four-byte code and every Unicode scalar value, and
 * each must round-trip without loss. Bytes that decode cannot map become escape characters, which
 * hasEscapes detects and encode turns back into the same bytes, so a record edited as text keeps
 * its unreadable parts unchanged.
 */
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

// Lead bytes 0x81..0xFE and trail bytes 0x40..0xFE, without 0x7F, span the double-byte code space.
// Each pair, decodable or not, must encode back to itself. decoded counts only the pairs that
// became real characters rather than escapes.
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
            // ASSERT ends the test at the first failing pair instead of reporting thousands;
            // std::hex prints the lead and trail bytes of that pair.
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
    // 4 is the byte length of "tag+". Erasing it from the decoded text must leave the escaped
    // bytes on either side exactly as they were stored.
    text.erase(at, 4);
    EXPECT_EQ(codepage::encode(text), "<\xCE\xC4\xBC\xFE>+\xFF\x81+");
}

// A valid four-byte code and a text cut after a lead byte must both come back byte for byte, and
// empty input decodes to empty output.
TEST(Codepage, FourByteSequencesAndTruncatedInputs) {
    EXPECT_EQ(codepage::encode(codepage::decode("\x81\x30\x81\x30")), "\x81\x30\x81\x30");
    EXPECT_EQ(codepage::encode(codepage::decode("ab\xCE")), "ab\xCE");  // cut in the middle
    EXPECT_EQ(codepage::decode(""), "");
}

// UTF-8 of one code point (the encoder under test is not used to build its own input).
std::string utf8Of(char32_t cp) {
    std::string out;
    // Standard UTF-8 lengths: one byte below 0x80, two below 0x800, three below 0x10000, four
    // above. For example, U+20AC encodes as E2 82 AC.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    } else if (cp < 0x10000) {
        out += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
        out +=
            {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
             static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
    return out;
}

TEST(Codepage, EveryCharacterRoundTrips) {
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;  // not characters; U+DC80..U+DCFF are the escapes
        }
        const std::string text = utf8Of(cp);
        const std::string stored = codepage::encode(text);
        ASSERT_EQ(codepage::decode(stored), text) << std::hex << static_cast<unsigned>(cp);
        // Beyond round-tripping, no character may be written as a substitute '?'; the only '?'
        // allowed is the one U+003F itself encodes to, at offset 0.
        ASSERT_EQ(stored.find('?'), cp == '?' ? 0 : std::string::npos)
            << std::hex << static_cast<unsigned>(cp);
    }
}

// b1 and b3 run over 0x81..0xFE and b2 and b4 over 0x30..0x39, which gives 126*10*126*10 =
// 1,587,600 codes. Each must be written back unchanged, whether it decoded to a character or to
// escapes.
TEST(Codepage, EveryFourByteCodeIsWrittenBackUnchanged) {
    int decoded = 0;
    std::string bytes(4, '\0');
    for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1) {
        for (unsigned b2 = 0x30; b2 <= 0x39; ++b2) {
            for (unsigned b3 = 0x81; b3 <= 0xFE; ++b3) {
                for (unsigned b4 = 0x30; b4 <= 0x39; ++b4) {
                    bytes = {static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                             static_cast<char>(b4)};
                    const std::string text = codepage::decode(bytes);
                    decoded += codepage::hasEscapes(text) ? 0 : 1;
                    ASSERT_EQ(codepage::encode(text), bytes)
                        << std::hex << b1 << ' ' << b2 << ' ' << b3 << ' ' << b4;
                }
            }
        }
    }
    EXPECT_GT(decoded, 39000 + 1048000);  // the BMP part and the supplementary planes
}

// Each code is pinned to its own character in both directions, so no two codes collapse onto one
// character and no character is written with a code other than the listed one.
TEST(Codepage, CodesGlibcMapsTwiceKeepTheirOwnCharacters) {
    const Case cases[] = {
        {"four-byte code of U+20087", "\U00020087", "\x95\x32\x90\x31"},
        {"four-byte code of U+20089", "\U00020089", "\x95\x32\x90\x33"},
        {"four-byte code of U+200CC", "\U000200CC", "\x95\x32\x97\x30"},
        {"four-byte code of U+215D7", "\U000215D7", "\x95\x36\xB9\x37"},
        {"four-byte code of U+2298F", "\U0002298F", "\x96\x30\xBA\x35"},
        {"four-byte code of U+241FE", "\U000241FE", "\x96\x35\xB6\x30"},
        {"double-byte private use", "\uE816", "\xFE\x51"},
        {"private use on an unassigned four-byte code", "\uE78D", "\x84\x31\x82\x36"},
        {"vertical comma keeps its double-byte code", "\uFE10", "\xA6\xD9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codepage::encode(c.utf8), c.stored) << c.name;
        EXPECT_EQ(codepage::decode(c.stored), c.utf8) << c.name;
    }
}

}  // namespace
}  // namespace qm
