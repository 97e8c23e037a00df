// UTF-16LE text (as Windows writes some INI files) to UTF-8 and back, losslessly: a lone
// surrogate, which UTF-8 cannot hold, travels as its three-byte form and comes back as the same
// code unit, so a file this program only partly changes keeps every other byte.
#pragma once

#include <string>
#include <string_view>

namespace qm::utf16 {

inline constexpr std::string_view kLittleEndianMark = "\xFF\xFE";

// Code units of `bytes` (no byte-order mark) as UTF-8; a final odd byte is left out and
// returned in `oddByte` so that the caller can write it back.
std::string toUtf8(std::string_view bytes, std::string& oddByte);
// The UTF-8 (or lone-surrogate form) text as UTF-16LE code units, without a byte-order mark.
std::string fromUtf8(std::string_view text);

}  // namespace qm::utf16
