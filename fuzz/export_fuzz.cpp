// Export file: any file can be read; and records the export writes read back one tag line per
// record whose object is the record's path, however the memos are made.
#include "core/maintenance/export_format.h"
#include "core/platform/codepage.h"
#include "core/search/export_search.h"
#include "fuzz_check.h"

namespace {

std::vector<std::string> linesOf(const std::string& bytes) {
    const std::string text = qm::codepage::decode(bytes);
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 2;
    }
}

bool oneLine(const std::string& s) {
    return qm::fuzz::isCharacters(s) && s.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    const std::string_view input = fuzz::asText(data, size);
    for (std::size_t line : exportTagLines(linesOf(std::string(input)))) {
        fuzz::check(line > 0, "a tag line follows its path line");
    }
    auto p = fuzz::parts(input, 4);
    const std::string path = "/d/" + p[0];
    const std::string& memo = p[2];
    if (!oneLine(path) || !oneLine(p[1]) || !fuzz::isCharacters(memo) || p[1].empty() ||
        memo.find("******") != std::string::npos) {
        return 0;
    }
    const bool folder = !p[3].empty() && p[3][0] % 2 == 1;
    auto record = folder ? folderExportRecord(path, p[1], memo)
                         : fileExportRecord(ExportedFile{path, p[1], memo});
    if (!record) {
        return 0;
    }
    const auto lines = linesOf(*record + *record);
    const auto tagLines = exportTagLines(lines);
    fuzz::check(tagLines.size() == 2, "one tag line per record", *record);
    for (std::size_t line : tagLines) {
        fuzz::check(lines[line - 1] == path, "the tag line's object is the record's path", *record);
        fuzz::check(lines[line].ends_with(p[1]), "the tag line carries the tags", *record);
    }
    return 0;
}
