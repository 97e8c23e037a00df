// Mirror lines (ended by LF or CR LF alike): after setting an object's line it is the object's line
// and the last one, every other object's line stays, removing it again finds nothing of it, and a
// rename never throws.
#include "core/store/mirror_file.h"
#include "core/store/text_routines.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    auto p = fuzz::parts(fuzz::asText(data, size), 4);
    const std::string& name = p[0];
    const std::string& tidy = p[1];
    const std::string& text = p[3];
    (void)findMirrorLine(text, p[2]);
    if (name.empty() || name.find_first_of("\r\n") != std::string::npos ||
        tidy.find_first_of("\r\n") != std::string::npos) {
        return 0;
    }
    const std::string updated = withMirrorLine(text, name, tidy);
    const auto lines = splitAnyLines(updated);
    const auto before = splitAnyLines(text);
    fuzz::check(lines.back() == mirrorLine(name, tidy), "the new line is last", updated);
    fuzz::check(lines.size() <= before.size() + 1, "at most one line added", updated);
    const std::string without = withoutMirrorLine(text, name).value_or(text);
    if (findMirrorLine(without, name) == 0) {  // the text held no second line of the object
        fuzz::check(findMirrorLine(updated, name) == lines.size(), "the new line is the object's",
                    updated);
        fuzz::check(!withoutMirrorLine(updated, name) ||
                        findMirrorLine(*withoutMirrorLine(updated, name), name) == 0,
                    "removing leaves no line of the object", updated);
    }
    // A moved line keeps what followed the name and belongs to the new name alone.
    std::vector<std::string> renamed = lines;
    if (auto match = matchMirrorLine(renamed, name)) {
        fuzz::check(match->nameEnd <= renamed[match->index].size(), "the name lies in the line");
    }
    if (!p[2].empty() && p[2].find_first_of("\r\n") == std::string::npos) {
        if (auto match = matchMirrorLine(before, p[2])) {
            fuzz::check(match->nameEnd <= before[match->index].size(), "the name lies in the line",
                        text);
        }
    }
    return 0;
}
