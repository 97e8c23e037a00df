// The match rule of the tag searches: a record matches when every included tag occurs in it and
// no excluded tag does. The test is a case-sensitive search of each tag's text anywhere in the
// whole record text, kind marker included and element boundaries ignored (so AB matches a record
// holding XABY); an empty record never matches. Texts are compared as characters: a tag never
// matches half of one character and half of the next.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

class TagMatcher {
public:
    // No included and no excluded tag: every non-empty record matches (the list-all searches).
    TagMatcher() = default;
    TagMatcher(std::vector<std::string> included, std::vector<std::string> excluded);

    // `record`: the record text as UTF-8.
    bool matches(std::string_view record) const;

    const std::vector<std::string>& included() const { return m_included; }
    const std::vector<std::string>& excluded() const { return m_excluded; }

private:
    std::vector<std::string> m_included;
    std::vector<std::string> m_excluded;
};

// A case-sensitive substring test of UTF-8 texts (whole characters only, by construction).
inline bool containsText(std::string_view text, std::string_view needle) {
    return text.find(needle) != std::string_view::npos;
}

}  // namespace qm
