#include "core/walk/wildcard.h"

#include <cstddef>

namespace qm {

namespace {

char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Length of the character at name[i]: a whole UTF-8 sequence, or one byte where none starts
// (a name that is not UTF-8, such as Latin-1 "caf\xE9s", has one character per stray byte).
std::size_t characterLength(std::string_view name, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(name[k]); };
    const unsigned char c = byte(i);
    const std::size_t length = c < 0xC2 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 1;
    if (length == 1 || i + length > name.size()) {
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 1;
        }
    }
    // Overlong and out-of-range forms are no characters either.
    const unsigned char second = byte(i + 1);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xF0 && second < 0x90) ||
        (c == 0xF4 && second > 0x8F)) {
        return 1;
    }
    return length;
}

// Iterative matching with one remembered star: linear in practice, no recursion.
bool globMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += characterLength(name, n);
        } else if (p < pattern.size() && foldAscii(pattern[p]) == foldAscii(name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP;
            starN += characterLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size() && n == name.size();
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    if (globMatch(pattern, name)) {
        return true;
    }
    if (pattern.ends_with(".*") && name.find('.') == std::string_view::npos) {
        return globMatch(pattern.substr(0, pattern.size() - 2), name);
    }
    return false;
}

}  // namespace qm
