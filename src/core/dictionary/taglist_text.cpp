/*
 * Writes and reads the taglist.txt export. Formatting encodes the header and each record's text
 * with codepage::encode and joins the fields with commas and CR LF. Parsing splits the bytes into
 * lines, skips a leading header, turns each remaining line into a record and stops at the first
 * bad line. It then rejects the file as a whole if the records break tree order. Line numbers in
 * the errors count from 1 and include the header.
 */
#include "core/dictionary/taglist_text.h"

#include <fmt/format.h>

#include <charconv>

#include "core/dictionary/tag_text.h"
#include "core/platform/codepage.h"

namespace qm::dictionary {

namespace {

std::string headerLine() {
    return fmt::format("{},{},{}", kParentIdField, kIdField, kTextField);
}

// Splits at LF and strips one trailing CR, and keeps a last line that has no LF. Only trailing
// blank lines are dropped: "a\r\nb\r\n\r\n" gives ["a","b"]. A blank line in the middle stays and
// later fails parsing.
std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    }
    // A file that ends in blank lines has nothing more to say.
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// Trims spaces and tabs, then requires from_chars to consume the whole field. " 3 " gives 3, "-1"
// gives -1, and "3x", "+3", "" or a value too large for int give nullopt.
std::optional<int> parseId(std::string_view field) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) {
        field.remove_prefix(1);
    }
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) {
        field.remove_suffix(1);
    }
    int value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

// Only the first two commas split the line, so "0,1,a,b" keeps "a,b" as the text. The ids are
// parsed from raw bytes; only the text is decoded from the code page and checked against the
// editor's rules.
Result<TagRecord> parseLine(std::string_view line, size_t lineNumber) {
    const size_t first = line.find(',');
    const size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
    if (second == std::string_view::npos) {
        return fail(ErrorCode::InvalidData,
                    fmt::format("taglist.txt line {}: fewer than three fields", lineNumber));
    }
    auto parentId = parseId(line.substr(0, first));
    auto id = parseId(line.substr(first + 1, second - first - 1));
    if (!parentId || !id) {
        return fail(ErrorCode::InvalidData,
                    fmt::format("taglist.txt line {}: {} and {} must be whole numbers", lineNumber,
                                kParentIdField, kIdField));
    }
    std::string text = codepage::decode(line.substr(second + 1));
    if (TagTextProblem problem = tagTextProblem(text); problem != TagTextProblem::None) {
        return fail(ErrorCode::InvalidData,
                    fmt::format("taglist.txt line {}: {}", lineNumber, tagTextMessage(problem)));
    }
    return TagRecord{*parentId, *id, std::move(text)};
}

}  // namespace

std::string formatTagListText(std::span<const TagRecord> records) {
    std::string bytes = codepage::encode(headerLine()) + "\r\n";
    for (const TagRecord& record : records) {
        bytes += fmt::format("{},{},", record.parentId, record.id);
        bytes += codepage::encode(record.text);
        bytes += "\r\n";
    }
    return bytes;
}

Result<std::vector<TagRecord>> parseTagListText(std::string_view fileBytes) {
    std::vector<std::string_view> lines = splitLines(fileBytes);
    size_t first = 0;
    // The first line is compared after decoding. A file without the header has its first line read
    // as a record.
    if (!lines.empty() && codepage::decode(lines.front()) == headerLine()) {
        first = 1;
    }
    std::vector<TagRecord> records;
    for (size_t n = first; n < lines.size(); ++n) {
        auto record = parseLine(lines[n], n + 1);
        if (!record) {
            return std::unexpected(record.error());
        }
        records.push_back(std::move(*record));
    }
    if (auto bad = firstOutOfTreeOrder(records)) {
        const TagRecord& record = records[*bad];
        return fail(ErrorCode::InvalidData,
                    fmt::format("taglist.txt line {}: ids {},{} break tree order (each line "
                                "needs the next 本ID and a 父ID of -1 or of a tag it can follow)",
                                *bad + first + 1, record.parentId, record.id));
    }
    return records;
}

}  // namespace qm::dictionary
