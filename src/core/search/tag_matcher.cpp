#include "core/search/tag_matcher.h"

namespace qm {

TagMatcher::TagMatcher(std::vector<std::string> included, std::vector<std::string> excluded)
    : m_included(std::move(included)), m_excluded(std::move(excluded)) {}

// Records are held as UTF-8, in which no character's bytes occur inside another's, so a byte
// search finds exactly the character-aligned occurrences. (On the stored GBK bytes an ASCII tag
// could match the trail byte of a double-byte character.)
bool TagMatcher::matches(std::string_view record) const {
    if (record.empty()) {
        return false;
    }
    for (const auto& tag : m_included) {
        if (!containsText(record, tag)) {
            return false;
        }
    }
    for (const auto& tag : m_excluded) {
        if (containsText(record, tag)) {
            return false;
        }
    }
    return true;
}

}  // namespace qm
