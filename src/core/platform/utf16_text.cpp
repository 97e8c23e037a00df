/*
 * Converts between UTF-16LE bytes and UTF-8 one code unit or surrogate pair at a time. toUtf8
 * joins a high surrogate and the low one after it into one code point. It writes every other unit,
 * a lone surrogate included, in the ordinary UTF-8 bit layout. fromUtf8 goes the other way: it
 * splits code points above 0xFFFF back into pairs. A byte that starts no sequence, or starts one
 * cut short by the end of the text, becomes the code unit of that byte's value.
 */
#include "core/platform/utf16_text.h"

#include <cstdint>

namespace qm::utf16 {

namespace {

// The branch is chosen by range, for example 0xE9 gives C3 A9 and 0x1F600 gives F0 9F 98 80. A
// surrogate such as 0xD800 falls in the three-byte branch and gives ED A0 80.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The low byte comes first, as little-endian order needs.
void appendUnit(std::string& out, std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

bool isHigh(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLow(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Bytes of one UTF-8 sequence starting with `lead`; 1 for a byte that starts none, which is
// then written as the code unit of its own value rather than dropped.
std::size_t sequenceLength(unsigned char lead) {
    // Lead bytes 0xF5 to 0xFF, 0xC0, 0xC1 and the continuation bytes 0x80 to 0xBF all count as
    // length 1.
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    return lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
}

}  // namespace

std::string toUtf8(std::string_view bytes, std::string& oddByte) {
    std::string out;
    out.reserve(bytes.size());
    // A trailing odd byte belongs to no unit and is handed back through oddByte.
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&bytes](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
    };
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t unit = unitAt(i);
        // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
        // high surrogate that comes last or is followed by no low one is written alone.
        if (isHigh(unit) && i + 1 < units && isLow(unitAt(i + 1))) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, unit);  // a lone surrogate keeps its three-byte form
        }
    }
    oddByte = bytes.size() % 2 ? std::string(1, bytes.back()) : std::string();
    return out;
}

std::string fromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequenceLength(lead);
        // A sequence cut short by the end of the text is written byte by byte, each as its own
        // unit.
        if (length == 1 || i + length > text.size()) {
            appendUnit(out, lead);
            ++i;
            continue;
        }
        // The mask removes the length bits of the lead byte: five bits are kept for two-byte
        // sequences, four for three-byte and three for four-byte.
        std::uint32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (code >= 0x10000) {
            // For example, 0x1F600 - 0x10000 = 0xF600; 0xF600 >> 10 = 0x3D gives D83D, and 0xF600
            // & 0x3FF = 0x200 gives DE00.
            appendUnit(out, 0xD800 + ((code - 0x10000) >> 10));
            appendUnit(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            appendUnit(out, code);
        }
        i += length;
    }
    return out;
}

}  // namespace qm::utf16
