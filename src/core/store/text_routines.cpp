#include "core/store/text_routines.h"

#include <algorithm>
#include <unordered_set>

namespace qm {

namespace {

constexpr std::string_view kQuoteWord = "#引号";

std::string replaceQuoteWord(std::string_view marker) {
    std::string out;
    for (size_t i = 0; i < marker.size();) {
        if (marker.substr(i).starts_with(kQuoteWord)) {
            out += '"';
            i += kQuoteWord.size();
        } else {
            out += marker[i++];
        }
    }
    return out;
}

char32_t lowerCodePoint(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F) ||
        (c >= 0xFF21 && c <= 0xFF3A)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    return c;
}

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Lowers one two- or three-byte sequence in place; every mapping above keeps the byte length.
void lowerSequence(std::string& text, size_t at, size_t length) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
    char32_t c = length == 2
                     ? ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu)
                     : ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    char32_t lower = lowerCodePoint(c);
    if (lower == c) {
        return;
    }
    if (length == 2) {
        text[at] = static_cast<char>(0xC0 | (lower >> 6));
        text[at + 1] = static_cast<char>(0x80 | (lower & 0x3F));
    } else {
        text[at] = static_cast<char>(0xE0 | (lower >> 12));
        text[at + 1] = static_cast<char>(0x80 | ((lower >> 6) & 0x3F));
        text[at + 2] = static_cast<char>(0x80 | (lower & 0x3F));
    }
}

}  // namespace

std::string textBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker, size_t startPos, bool ignoreCase) {
    const std::string start = replaceQuoteWord(startMarker);
    const std::string end = replaceQuoteWord(endMarker);
    const size_t from = startPos > 0 ? startPos - 1 : 0;
    if (from > text.size()) {
        return {};
    }
    auto find = [&](std::string_view needle, size_t at) {
        return ignoreCase ? findIgnoringCase(text, needle, at) : text.find(needle, at);
    };
    size_t open = find(start, from);
    if (open == std::string_view::npos) {
        return {};
    }
    size_t contentStart = open + start.size();
    size_t close = find(end, contentStart);
    if (close == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(contentStart, close - contentStart));
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t brk = text.find(kLineBreak, start);
        if (brk == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, brk - start));
        start = brk + kLineBreak.size();
    }
}

std::vector<LineSpan> lineSpans(std::string_view text) {
    std::vector<LineSpan> spans;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            spans.push_back({start, text.size() - start, text.size()});
            return spans;
        }
        const size_t end = lf > start && text[lf - 1] == '\r' ? lf - 1 : lf;
        spans.push_back({start, end - start, lf + 1});
        start = lf + 1;
    }
}

std::vector<std::string> splitAnyLines(std::string_view text) {
    std::vector<std::string> lines;
    for (const auto& span : lineSpans(text)) {
        lines.emplace_back(text.substr(span.start, span.length));
    }
    return lines;
}

std::string_view lineBreakOf(std::string_view text) {
    const bool hasLf = text.find('\n') != std::string_view::npos;
    return hasLf && text.find(kLineBreak) == std::string_view::npos ? std::string_view("\n")
                                                                    : kLineBreak;
}

bool holdsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

size_t findLineContaining(std::string_view text, std::string_view needle, size_t firstLine,
                          bool useFirstLine, bool caseSensitive) {
    const auto lines = splitLines(text);
    const std::string foldedNeedle = caseSensitive ? std::string(needle) : lowerCase(needle);
    for (size_t i = useFirstLine && firstLine > 1 ? firstLine - 1 : 0; i < lines.size(); ++i) {
        const std::string line = caseSensitive ? lines[i] : lowerCase(lines[i]);
        if (line.find(foldedNeedle) != std::string::npos) {
            return i + 1;
        }
    }
    return 0;
}

std::string deleteLine(std::string_view text, size_t lineNumber) {
    std::string whole(text);
    if (whole.find(kLineBreak) == std::string::npos) {
        whole += kLineBreak;
    }
    auto lines = splitLines(whole);
    if (lineNumber >= 1 && lineNumber <= lines.size()) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(lineNumber - 1));
    }
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            joined += kLineBreak;
        }
        joined += lines[i];
    }
    return joined;
}

std::vector<std::string> uniqueTexts(const std::vector<std::string>& texts) {
    std::unordered_set<std::string_view> seen;
    std::vector<std::string> kept;
    for (const auto& text : texts) {
        if (seen.insert(text).second) {
            kept.push_back(text);
        }
    }
    return kept;
}

std::vector<std::int64_t> uniqueNumbers(const std::vector<std::int64_t>& numbers) {
    std::vector<std::int64_t> kept;
    for (auto number : numbers) {
        if (std::find(kept.begin(), kept.end(), number) == kept.end()) {
            kept.push_back(number);
        }
    }
    return kept;
}

long indexOfText(const std::vector<std::string>& texts, std::string_view value) {
    auto it = std::find(texts.begin(), texts.end(), value);
    return it == texts.end() ? -1 : static_cast<long>(it - texts.begin()) + 1;
}

long indexOfNumber(const std::vector<std::int64_t>& numbers, std::int64_t value) {
    auto it = std::find(numbers.begin(), numbers.end(), value);
    return it == numbers.end() ? -1 : static_cast<long>(it - numbers.begin()) + 1;
}

std::string lowerCase(std::string_view text) {
    std::string out;
    lowerCaseInto(text, out);
    return out;
}

void lowerCaseInto(std::string_view text, std::string& out) {
    out.assign(text);
    for (size_t i = 0; i < out.size();) {
        auto lead = static_cast<unsigned char>(out[i]);
        if (lead < 0x80) {
            if (lead >= 'A' && lead <= 'Z') {
                out[i] = static_cast<char>(lead + 0x20);
            }
            ++i;
            continue;
        }
        size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 1;
        bool whole = length > 1 && i + length <= out.size();
        for (size_t k = 1; whole && k < length; ++k) {
            whole = isContinuation(static_cast<unsigned char>(out[i + k]));
        }
        if (whole) {
            lowerSequence(out, i, length);
            i += length;
        } else {
            ++i;
        }
    }
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           lowerCase(text.substr(0, prefix.size())) == lowerCase(prefix);
}

size_t findIgnoringCase(std::string_view text, std::string_view needle, size_t from) {
    return lowerCase(text).find(lowerCase(needle), from);
}

}  // namespace qm
