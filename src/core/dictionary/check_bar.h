// The checked-tags bar: the chosen tags as one line, "+" before an included and "-" before an
// excluded tag text, in the order they were chosen (e.g. +合同+2023-草稿). It is kept as a list of
// entries rather than as the joined text, because a tag text may itself hold "+" or "-" and one
// text may be the beginning of another (合同, 合同审批): an entry matches a tag only when its
// whole text equals the tag's text, byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/tag_node.h"

namespace qm {

struct BarEntry {
    CheckState sign = CheckState::Included;  // Included ("+") or Excluded ("-")
    std::string text;
    friend bool operator==(const BarEntry&, const BarEntry&) = default;
};

class CheckBar {
public:
    const std::vector<BarEntry>& entries() const { return m_entries; }
    // The bar's text; empty when no tag is chosen.
    std::string text() const;
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

    // Keeps the bar in step with one tag whose check box moved to `state`.
    // `anyChecked`: some tag of the tree is still included or excluded afterwards.
    // `sameTextChecked`: another tag with the same text is still included or excluded.
    void update(std::string_view text, CheckState state, bool anyChecked, bool sameTextChecked);

private:
    std::vector<BarEntry>::iterator find(std::string_view text);

    std::vector<BarEntry> m_entries;
};

}  // namespace qm
