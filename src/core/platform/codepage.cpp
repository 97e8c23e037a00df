#include "core/platform/codepage.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace qm::codepage {

namespace {

constexpr char32_t kEscapeBase = 0xDC00;  // escape for byte b is U+DC00 + b, b >= 0x80
constexpr char32_t kEuro = 0x20AC;
constexpr unsigned char kEuroByte = 0x80;

constexpr std::uint32_t kFourByteBmpFirst = 0x81308130;
constexpr std::uint32_t kFourByteBmpLast = 0x8431A439;
constexpr std::uint32_t kFourByteSupplementaryFirst = 0x90308130;
constexpr std::size_t kFourByteBmpCount = 39420;  // index of 0x8431A439 plus one

// A four-byte code as a number counted from 81 30 81 30 (each code is 10 * 126 * 10 apart).
std::size_t fourByteIndex(std::uint32_t code) {
    unsigned b1 = code >> 24, b2 = (code >> 16) & 0xFF, b3 = (code >> 8) & 0xFF, b4 = code & 0xFF;
    return (((b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10 + (b4 - 0x30);
}

std::uint32_t fourByteCode(std::size_t index) {
    const auto b4 = static_cast<std::uint32_t>(index % 10 + 0x30);
    index /= 10;
    const auto b3 = static_cast<std::uint32_t>(index % 126 + 0x81);
    index /= 126;
    const auto b2 = static_cast<std::uint32_t>(index % 10 + 0x30);
    const auto b1 = static_cast<std::uint32_t>(index / 10 + 0x81);
    return b1 << 24 | b2 << 16 | b3 << 8 | b4;
}

// Converts single codes with one converter that is opened once per table build, never per
// character: opening a converter costs far more than a conversion.
class Converter {
public:
    explicit Converter(const char* charset) : m_cd(iconv_open("UTF-32LE", charset)) {}
    ~Converter() {
        if (ok()) {
            iconv_close(m_cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The one code point the bytes stand for; 0 when they do not convert to exactly one.
    char32_t decodeOne(std::string_view bytes) {
        if (!ok()) {
            return 0;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::array<char, 16> out{};
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        char* outPtr = out.data();
        size_t outLeft = out.size();
        size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
        if (rc == static_cast<size_t>(-1) || inLeft != 0 || outPtr - out.data() != 4) {
            return 0;
        }
        auto byte = [&](int k) {
            return static_cast<char32_t>(static_cast<unsigned char>(out[k]));
        };
        return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    }

private:
    iconv_t m_cd;
};

// Code points that glibc's GB18030 gives no stored form at all, with the forms GB18030-2000 and
// -2022 give them: six private-use characters on the double-byte codes that glibc reads as
// characters beyond the BMP (those characters keep their own four-byte codes), and eighteen
// private-use characters on four-byte codes that glibc leaves unassigned.
struct FixedCode {
    char32_t cp;
    std::uint32_t code;
};
constexpr std::array<FixedCode, 24> kFixedCodes{{
    {0xE816, 0xFE51},     {0xE817, 0xFE52},     {0xE818, 0xFE53},     {0xE831, 0xFE6C},
    {0xE83B, 0xFE76},     {0xE855, 0xFE91},     {0xE81E, 0x82359037}, {0xE826, 0x82359038},
    {0xE82B, 0x82359039}, {0xE82C, 0x82359130}, {0xE832, 0x82359131}, {0xE843, 0x82359132},
    {0xE854, 0x82359133}, {0xE864, 0x82359134}, {0xE78D, 0x84318236}, {0xE78E, 0x84318237},
    {0xE78F, 0x84318238}, {0xE790, 0x84318239}, {0xE791, 0x84318330}, {0xE792, 0x84318331},
    {0xE793, 0x84318332}, {0xE794, 0x84318333}, {0xE795, 0x84318334}, {0xE796, 0x84318335},
}};

// Both directions for every code of the BMP, built once: double-byte codes from CP936 first and
// GB18030 where CP936 has nothing, four-byte codes from GB18030, then the fixed codes. A code
// whose character another code already claimed stays undecoded, so the tables are each other's
// inverse. Characters beyond the BMP are computed (GB18030 counts them linearly).
struct CodeTables {
    std::vector<char32_t> doubleByte = std::vector<char32_t>(0x10000, 0);
    std::vector<char32_t> fourByte = std::vector<char32_t>(kFourByteBmpCount, 0);
    std::vector<std::uint32_t> encode = std::vector<std::uint32_t>(0x10000, 0);

    CodeTables() {
        encode[kEuro] = kEuroByte;
        for (const auto& fixed : kFixedCodes) {
            claim(fixed.cp, fixed.code);
        }
        fillDoubleByte("GBK");
        fillDoubleByte("GB18030");
        fillFourByte();
    }

    void claim(char32_t cp, std::uint32_t code) {
        encode[cp] = code;
        if (code <= 0xFFFF) {
            doubleByte[code] = cp;
        } else {
            fourByte[fourByteIndex(code)] = cp;
        }
    }

    bool claimable(char32_t cp, std::uint32_t code) const {
        return cp != 0 && cp <= 0xFFFF && encode[cp] == 0 &&
               (code <= 0xFFFF ? doubleByte[code] : fourByte[fourByteIndex(code)]) == 0;
    }

    void fillDoubleByte(const char* charset) {
        Converter converter(charset);
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) {
                    continue;
                }
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const auto code = static_cast<std::uint32_t>(lead << 8 | trail);
                if (char32_t cp = converter.decodeOne(std::string_view(bytes, 2));
                    claimable(cp, code)) {
                    claim(cp, code);
                }
            }
        }
    }

    void fillFourByte() {
        Converter converter("GB18030");
        for (std::size_t index = 0; index < kFourByteBmpCount; ++index) {
            const std::uint32_t code = fourByteCode(index);
            const char bytes[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                                   static_cast<char>(code >> 8), static_cast<char>(code)};
            if (char32_t cp = converter.decodeOne(std::string_view(bytes, 4));
                claimable(cp, code)) {
                claim(cp, code);
            }
        }
    }
};

const CodeTables& tables() {
    static const CodeTables instance;
    return instance;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Reads one UTF-8 sequence at s[i]; surrogates (our escapes) are accepted. Returns the code point
// and its length, or nullopt for a byte that starts no valid sequence.
std::optional<std::pair<char32_t, size_t>> readUtf8(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 0;
    if (len == 0 || i + len > s.size()) {
        return std::nullopt;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF) {
        return std::nullopt;
    }
    return std::pair{cp, len};
}

// The four-byte code at s[i] as a number, or 0 when the bytes there have not its shape.
std::uint32_t fourByteAt(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    if (i + 3 >= s.size() || b(i + 1) < 0x30 || b(i + 1) > 0x39 || b(i + 2) < 0x81 ||
        b(i + 2) > 0xFE || b(i + 3) < 0x30 || b(i + 3) > 0x39) {
        return 0;
    }
    return static_cast<std::uint32_t>(b(i)) << 24 | static_cast<std::uint32_t>(b(i + 1)) << 16 |
           static_cast<std::uint32_t>(b(i + 2)) << 8 | b(i + 3);
}

// The character of a four-byte code; 0 for a code that stands for none.
char32_t decodeFourByte(std::uint32_t code) {
    if (code >= kFourByteBmpFirst && code <= kFourByteBmpLast) {
        return tables().fourByte[fourByteIndex(code)];
    }
    if (code >= kFourByteSupplementaryFirst) {
        const std::size_t offset = fourByteIndex(code) - fourByteIndex(kFourByteSupplementaryFirst);
        return offset <= 0x10FFFF - 0x10000 ? static_cast<char32_t>(0x10000 + offset) : 0;
    }
    return 0;
}

void appendCode(std::string& out, std::uint32_t code) {
    if (code > 0xFFFF) {
        out.push_back(static_cast<char>(code >> 24));
        out.push_back(static_cast<char>(code >> 16));
    }
    if (code > 0xFF) {
        out.push_back(static_cast<char>(code >> 8));
    }
    out.push_back(static_cast<char>(code & 0xFF));
}

void encodeCodePoint(std::string& out, char32_t cp) {
    if (cp >= kEscapeBase + 0x80 && cp <= kEscapeBase + 0xFF) {
        out.push_back(static_cast<char>(cp - kEscapeBase));
        return;
    }
    if (cp > 0xFFFF) {
        appendCode(out, fourByteCode(fourByteIndex(kFourByteSupplementaryFirst) + (cp - 0x10000)));
    } else if (std::uint32_t code = tables().encode[cp]; code != 0) {
        appendCode(out, code);
    } else {
        out.push_back('?');  // no stored form exists (lone surrogates other than our escapes)
    }
}

// Decodes the character at stored[i] (not ASCII); returns the number of bytes it took, or 0
// when the byte starts no character.
size_t decodeAt(std::string& out, std::string_view stored, size_t i) {
    const auto c = static_cast<unsigned char>(stored[i]);
    if (c == kEuroByte) {
        appendUtf8(out, kEuro);
        return 1;
    }
    if (std::uint32_t code = fourByteAt(stored, i); code != 0) {
        if (char32_t cp = decodeFourByte(code); cp != 0) {
            appendUtf8(out, cp);
            return 4;
        }
        return 0;
    }
    if (i + 1 < stored.size()) {
        const auto code =
            static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(stored[i + 1]));
        if (char32_t cp = tables().doubleByte[code]; cp != 0) {
            appendUtf8(out, cp);
            return 2;
        }
    }
    return 0;
}

}  // namespace

std::string decode(std::string_view stored) {
    std::string out;
    out.reserve(stored.size() * 3 / 2);
    size_t i = 0;
    while (i < stored.size()) {
        auto c = static_cast<unsigned char>(stored[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (size_t used = decodeAt(out, stored, i); used != 0) {
            i += used;
        } else {
            appendUtf8(out, kEscapeBase + c);
            ++i;
        }
    }
    return out;
}

std::string encode(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    encodeAppend(out, utf8);
    return out;
}

namespace {

// Where the run of ASCII bytes that starts at text[i] ends, looked at eight bytes at a time.
size_t asciiRunEnd(std::string_view text, size_t i) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    for (std::uint64_t word = 0; i + sizeof word <= text.size(); i += sizeof word) {
        std::memcpy(&word, text.data() + i, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) {
        ++i;
    }
    return i;
}

// The three-byte form holds every Chinese character: encoded here without the general decoder,
// which the walks' path files (a million names) feel. 0 when the bytes at utf8[i] are not a
// well-formed three-byte character with a two-byte stored form.
std::uint32_t twoByteCodeOfThreeByteForm(const CodeTables& table, std::string_view utf8, size_t i) {
    if (i + 2 >= utf8.size()) {
        return 0;
    }
    const auto c0 = static_cast<unsigned char>(utf8[i]);
    const auto c1 = static_cast<unsigned char>(utf8[i + 1]);
    const auto c2 = static_cast<unsigned char>(utf8[i + 2]);
    if ((c0 >> 4) != 0xE || (c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80) {
        return 0;
    }
    const char32_t cp = ((c0 & 0x0Fu) << 12) | ((c1 & 0x3Fu) << 6) | (c2 & 0x3Fu);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;  // overlong, or a surrogate (our escapes among them): the general path
    }
    const std::uint32_t code = table.encode[cp];
    return code > 0xFF && code <= 0xFFFF ? code : 0;
}

}  // namespace

void encodeAppend(std::string& out, std::string_view utf8) {
    const CodeTables& table = tables();
    size_t i = 0;
    while (i < utf8.size()) {
        // ASCII stays as it is: copy each run of it at once (paths are mostly ASCII around their
        // non-ASCII names).
        if (const size_t run = asciiRunEnd(utf8, i); run > i) {
            out.append(utf8.data() + i, run - i);
            i = run;
            continue;
        }
        if (const std::uint32_t code = twoByteCodeOfThreeByteForm(table, utf8, i); code != 0) {
            const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            out.append(pair, 2);
            i += 3;
            continue;
        }
        auto c = static_cast<unsigned char>(utf8[i]);
        if (auto seq = readUtf8(utf8, i)) {
            encodeCodePoint(out, seq->first);
            i += seq->second;
        } else {
            out.push_back(static_cast<char>(c));
            ++i;
        }
    }
}

bool isUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        auto seq = readUtf8(bytes, i);
        if (!seq || (seq->first >= 0xD800 && seq->first <= 0xDFFF)) {
            return false;
        }
        i += seq->second;
    }
    return true;
}

bool hasEscapes(std::string_view utf8) {
    // Escapes U+DC80..U+DCFF are ED B2 80 .. ED B3 BF in UTF-8.
    for (size_t i = 0; i + 2 < utf8.size(); ++i) {
        if (static_cast<unsigned char>(utf8[i]) == 0xED &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xFE) == 0xB2) {
            return true;
        }
    }
    return false;
}

}  // namespace qm::codepage
