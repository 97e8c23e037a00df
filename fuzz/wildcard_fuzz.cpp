// Wildcards: "*" matches every name, a pattern without wildcards matches the names equal to it
// without regard to ASCII case, and "?" stands for exactly one character.
#include <cctype>

#include "core/walk/wildcard.h"
#include "fuzz_check.h"

namespace {

std::string asciiLower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    auto p = fuzz::parts(fuzz::asText(data, size), 2);
    const std::string& pattern = p[0];
    const std::string& name = p[1];
    (void)matchesWildcard(pattern, name);
    fuzz::check(matchesWildcard("*", name), "* matches every name", name);
    if (name.find_first_of("*?") == std::string::npos && !name.ends_with(".*")) {
        fuzz::check(matchesWildcard(name, name), "a name matches itself", name);
        const bool plainPattern = pattern.find_first_of("*?") == std::string::npos;
        if (plainPattern && !pattern.ends_with(".*")) {
            fuzz::check(matchesWildcard(pattern, name) == (asciiLower(pattern) == asciiLower(name)),
                        "a plain pattern compares without regard to ASCII case", name);
        }
    }
    if (fuzz::isCharacters(name) && !name.empty()) {
        // As many "?" as the name has characters.
        std::string marks;
        for (unsigned char c : name) {
            marks += (c & 0xC0) == 0x80 ? "" : "?";
        }
        fuzz::check(matchesWildcard(marks, name), "? stands for one character", name);
        fuzz::check(!matchesWildcard(marks + "?", name), "? never stands for none", name);
    }
    return 0;
}
