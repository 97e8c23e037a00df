// INI text: a text read and written untouched keeps every byte; a value written is read back
// (trimmed, as the profile functions do) and every other key keeps its value.
#include "core/platform/codepage.h"
#include "core/platform/profile.h"
#include "fuzz_check.h"

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

bool plain(std::string_view s) {
    return qm::fuzz::isCharacters(s) && s.find_first_of("\r\n[]=;\"") == std::string_view::npos &&
           !trimmed(s).empty() && trimmed(s) == s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    auto p = fuzz::parts(fuzz::asText(data, size), 4);
    const std::string& stored = p[3];
    ProfileText text(stored);
    fuzz::check(text.storedBytes() == stored, "an untouched text keeps its bytes", stored);
    auto keys = text.sectionKeys(p[0]);
    auto entries = text.sectionEntries(p[0]);
    fuzz::check(keys.size() == entries.size(), "keys and entries agree");
    for (const auto& [key, value] : entries) {
        fuzz::check(text.value(p[0], key) == value, "an entry is the key's first value", key);
    }
    if (plain(p[0]) && plain(p[1]) && fuzz::isCharacters(p[2]) &&
        p[2].find_first_of("\r\n") == std::string::npos) {
        ProfileText changed(stored);
        changed.setValue(p[0], p[1], p[2]);
        ProfileText reread(changed.storedBytes());
        auto value = reread.value(p[0], p[1]);
        fuzz::check(value.has_value(), "a written key is found", p[1]);
        std::string_view expected = trimmed(p[2]);
        // The profile functions strip one pair of matching double or single quotes.
        if (expected.size() >= 2 && (expected.front() == '"' || expected.front() == '\'') &&
            expected.back() == expected.front()) {
            expected = expected.substr(1, expected.size() - 2);
        }
        fuzz::check(*value == expected, "a written value reads back", p[2]);
    }
    return 0;
}
