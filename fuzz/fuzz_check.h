// Shared helpers of the fuzz targets: cutting one input into several texts, and a check that
// stops the run with a readable message when a promised property does not hold (libFuzzer then
// saves the input as a crash file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace qm::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at every `separator` byte into exactly `count` parts (missing parts are empty,
// the last part keeps any further separators).
inline std::vector<std::string> parts(std::string_view input, std::size_t count,
                                      char separator = '\x01') {
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        std::size_t at = input.find(separator);
        out.emplace_back(input.substr(0, at));
        input = at == std::string_view::npos ? std::string_view() : input.substr(at + 1);
    }
    out.emplace_back(input);
    return out;
}

inline void check(bool holds, const char* property, std::string_view detail = {}) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n%.*s\n", property,
                     static_cast<int>(detail.size()), detail.data());
        std::abort();
    }
}

// True when the text is UTF-8 of characters only: no stray bytes, no surrogates (which the code
// page uses for bytes it cannot decode).
inline bool isCharacters(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
        if (len == 0 || i + len > s.size()) {
            return false;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) {
                return false;
            }
            cp = cp << 6 | (b & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

}  // namespace qm::fuzz
