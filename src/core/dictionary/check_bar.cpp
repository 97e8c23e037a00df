#include "core/dictionary/check_bar.h"

#include <algorithm>

namespace qm {

std::string CheckBar::text() const {
    std::string joined;
    for (const BarEntry& entry : m_entries) {
        joined += entry.sign == CheckState::Excluded ? '-' : '+';
        joined += entry.text;
    }
    return joined;
}

std::vector<BarEntry>::iterator CheckBar::find(std::string_view text) {
    return std::ranges::find_if(m_entries, [text](const BarEntry& e) { return e.text == text; });
}

void CheckBar::update(std::string_view text, CheckState state, bool anyChecked,
                      bool sameTextChecked) {
    auto entry = find(text);
    switch (state) {
        case CheckState::Included:
            // An included tag already shown keeps its place; one shown as excluded (its box
            // stepped from excluded to included) must not stay "-", so it moves to the end as "+".
            if (entry != m_entries.end() && entry->sign == CheckState::Included) {
                return;
            }
            if (entry != m_entries.end()) {
                m_entries.erase(entry);
            }
            m_entries.push_back({CheckState::Included, std::string(text)});
            return;
        case CheckState::Excluded:
            if (entry != m_entries.end()) {
                m_entries.erase(entry);
            }
            m_entries.push_back({CheckState::Excluded, std::string(text)});
            return;
        case CheckState::Clear:
            if (!anyChecked) {
                m_entries.clear();
            } else if (entry != m_entries.end() && !sameTextChecked) {
                m_entries.erase(entry);
            }
            return;
    }
}

}  // namespace qm
