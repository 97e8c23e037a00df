// Small text routines shared by the tagging, search and maintenance code: text between markers,
// line lookups on CR LF texts, unique lists and case folding. Texts are UTF-8; positions and
// line numbers count from 1, as the callers' texts do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

inline constexpr std::string_view kLineBreak = "\r\n";

// Finds `startMarker` at or after byte position `startPos` (from 1), then `endMarker` after it,
// and returns what lies between; empty when either is missing. In both markers the sequence
// "#引号" stands for one double-quote character.
std::string textBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker, size_t startPos = 1, bool ignoreCase = false);

// The number (from 1) of the first line of the CR LF text that contains `needle`, not before
// `firstLine` when `useFirstLine` is set; case is ignored unless `caseSensitive`. 0: no line.
size_t findLineContaining(std::string_view text, std::string_view needle, size_t firstLine = 1,
                          bool useFirstLine = false, bool caseSensitive = false);

// Removes line `lineNumber` (from 1) of the CR LF text; a text without "\r\n" gets one first.
// The remaining lines are joined with "\r\n", without a break after the last.
std::string deleteLine(std::string_view text, size_t lineNumber);

// The text split at "\r\n" (an empty text is one empty line).
std::vector<std::string> splitLines(std::string_view text);

// One line of a text that other programs may have written with LF line ends: where its content
// starts, its length without the break, and where the next line starts (the text's size for the
// last line).
struct LineSpan {
    size_t start = 0;
    size_t length = 0;
    size_t next = 0;
};
// The lines of a text whose lines end with LF or CR LF alike; a CR not followed by LF stays in
// its line (an empty text is one empty line).
std::vector<LineSpan> lineSpans(std::string_view text);
std::vector<std::string> splitAnyLines(std::string_view text);
// The break a line added to `text` should end the text's last line with: LF when every line of
// the text ends with LF alone, else CR LF (also for a text without any break yet).
std::string_view lineBreakOf(std::string_view text);
// Whether the text holds a CR or an LF: such a text cannot be one line.
bool holdsLineBreak(std::string_view text);

std::vector<std::string> uniqueTexts(const std::vector<std::string>& texts);
std::vector<std::int64_t> uniqueNumbers(const std::vector<std::int64_t>& numbers);

// 1-based index of the first equal element, or -1.
long indexOfText(const std::vector<std::string>& texts, std::string_view value);
long indexOfNumber(const std::vector<std::int64_t>& numbers, std::int64_t value);

// Lower case for comparisons without regard to case: ASCII, Latin-1, Greek, Cyrillic and the
// full-width Latin letters of GBK. Byte length is kept, so positions found in the folded text are
// positions in the original; bytes that are not valid UTF-8 pass unchanged.
std::string lowerCase(std::string_view text);
// The same into `out`, whose memory a caller folding name after name reuses.
void lowerCaseInto(std::string_view text, std::string& out);

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
size_t findIgnoringCase(std::string_view text, std::string_view needle, size_t from = 0);

}  // namespace qm
