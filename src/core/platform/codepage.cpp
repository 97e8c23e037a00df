#include "core/platform/codepage.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qm::codepage {

namespace {

constexpr char32_t kEscapeBase = 0xDC00;  // escape for byte b is U+DC00 + b, b >= 0x80
constexpr char32_t kEuro = 0x20AC;
constexpr unsigned char kEuroByte = 0x80;

// One conversion of a short byte sequence with iconv; nullopt when it does not convert.
std::optional<std::u32string> iconvDecode(const char* charset, std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-32LE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::array<char, 64> out{};
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    std::u32string result;
    for (char* p = out.data(); p + 4 <= outPtr; p += 4) {
        result.push_back(static_cast<char32_t>(
            static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8 |
            static_cast<unsigned char>(p[2]) << 16 | static_cast<unsigned char>(p[3]) << 24));
    }
    return result;
}

std::optional<std::string> iconvEncode(const char* charset, char32_t cp) {
    iconv_t cd = iconv_open(charset, "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::array<char, 4> in{static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                           static_cast<char>((cp >> 16) & 0xFF),
                           static_cast<char>((cp >> 24) & 0xFF)};
    std::array<char, 16> out{};
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) {
        return std::nullopt;
    }
    return std::string(out.data(), outPtr);
}

// The double-byte area decoded once: CP936 first, GB18030 where CP936 has nothing. A code whose
// character another code already claimed stays undecoded, so every decoded code encodes back to
// the same two bytes.
struct DoubleByteTables {
    std::vector<char32_t> decode = std::vector<char32_t>(0x10000, 0);
    std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(0x10000, 0);

    DoubleByteTables() {
        encode[kEuro] = kEuroByte;
        fill("GBK");
        fill("GB18030");
    }

    void fill(const char* charset) {
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                std::uint16_t code = static_cast<std::uint16_t>(lead << 8 | trail);
                if (trail == 0x7F || decode[code] != 0) {
                    continue;
                }
                char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                auto cps = iconvDecode(charset, std::string_view(bytes, 2));
                if (!cps || cps->size() != 1 || (*cps)[0] > 0xFFFF || encode[(*cps)[0]] != 0) {
                    continue;
                }
                decode[code] = (*cps)[0];
                encode[(*cps)[0]] = code;
            }
        }
    }
};

const DoubleByteTables& tables() {
    static const DoubleByteTables instance;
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

bool isFourByteLead(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    return i + 3 < s.size() && b(i + 1) >= 0x30 && b(i + 1) <= 0x39 && b(i + 2) >= 0x81 &&
           b(i + 2) <= 0xFE && b(i + 3) >= 0x30 && b(i + 3) <= 0x39;
}

void encodeCodePoint(std::string& out, char32_t cp) {
    if (cp >= kEscapeBase + 0x80 && cp <= kEscapeBase + 0xFF) {
        out.push_back(static_cast<char>(cp - kEscapeBase));
        return;
    }
    if (cp <= 0xFFFF) {
        if (std::uint16_t code = tables().encode[cp]; code != 0) {
            if (code > 0xFF) {
                out.push_back(static_cast<char>(code >> 8));
            }
            out.push_back(static_cast<char>(code & 0xFF));
            return;
        }
    }
    if (auto bytes = iconvEncode("GB18030", cp)) {
        out += *bytes;
    } else {
        out.push_back('?');  // no stored form exists (lone surrogates other than our escapes)
    }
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
        } else if (c == kEuroByte) {
            appendUtf8(out, kEuro);
            ++i;
        } else if (isFourByteLead(stored, i)) {
            auto cps = iconvDecode("GB18030", stored.substr(i, 4));
            if (cps && cps->size() == 1) {
                appendUtf8(out, (*cps)[0]);
                i += 4;
            } else {
                appendUtf8(out, kEscapeBase + c);
                ++i;
            }
        } else if (i + 1 < stored.size()) {
            auto code =
                static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(stored[i + 1]));
            char32_t cp = tables().decode[code];
            if (cp != 0) {
                appendUtf8(out, cp);
                i += 2;
            } else {
                appendUtf8(out, kEscapeBase + c);
                ++i;
            }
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
    size_t i = 0;
    while (i < utf8.size()) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (auto seq = readUtf8(utf8, i)) {
            encodeCodePoint(out, seq->first);
            i += seq->second;
        } else {
            out.push_back(static_cast<char>(c));
            ++i;
        }
    }
    return out;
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
