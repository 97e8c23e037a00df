#include "core/repair/mirror_index.h"

#include <algorithm>

#include "core/store/store_names.h"
#include "core/store/text_routines.h"

namespace qm::repair {

namespace {

struct NamedTail {
    std::string name;
    std::string_view rest;
};

// A quoted line may stand for every name that ends at a quote followed by a blank or the line
// end ("a" b".txt" is both 'a' and 'a" b.txt'); a bare line stands for the text before its first
// blank.
std::vector<NamedTail> namesOfLine(std::string_view line) {
    std::vector<NamedTail> names;
    if (line.starts_with('"')) {
        for (size_t close = line.find('"', 1); close != std::string_view::npos;
             close = line.find('"', close + 1)) {
            const bool ended =
                close + 1 == line.size() || line[close + 1] == ' ' || line[close + 1] == '\t';
            if (ended && close > 1) {
                names.push_back({std::string(line.substr(1, close - 1)), line.substr(close + 1)});
            }
        }
        return names;
    }
    const size_t blank = line.find(' ');
    if (blank != std::string_view::npos && blank > 0) {
        names.push_back({std::string(line.substr(0, blank)), line.substr(blank)});
    }
    return names;
}

}  // namespace

std::optional<std::string> mirrorRecordOf(std::string_view rest) {
    if (!rest.starts_with(store::kMirrorMarker)) {
        return std::nullopt;
    }
    return std::string(rest.substr(store::kMirrorMarker.size()));
}

MirrorIndex::MirrorIndex(std::string_view text) {
    for (auto& raw : splitLines(text)) {
        Line line;
        for (auto& named : namesOfLine(raw)) {
            if (!line.record) {
                line.record = mirrorRecordOf(named.rest);
            }
            line.names.push_back(std::move(named.name));
        }
        const size_t index = m_lines.size();
        for (const auto& name : line.names) {
            m_exact.emplace(name, index);
            auto& folded = m_folded[lowerCase(name)];
            if (folded.empty() || folded.back() != index) {
                folded.push_back(index);
            }
        }
        m_lines.push_back(std::move(line));
    }
}

std::optional<size_t> MirrorIndex::lineOf(std::string_view name,
                                          const SpellingTest& isOther) const {
    if (auto it = m_exact.find(name); it != m_exact.end()) {
        return it->second;
    }
    std::string& folded = m_folding;
    lowerCaseInto(name, folded);
    auto it = m_folded.find(std::string_view(folded));
    if (it == m_folded.end()) {
        return std::nullopt;
    }
    for (size_t index : it->second) {
        for (const auto& spelling : m_lines[index].names) {
            if (lowerCase(spelling) == folded && !(isOther && isOther(spelling))) {
                return index;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> MirrorIndex::recordOf(std::string_view name,
                                                 const SpellingTest& isOther) const {
    auto index = lineOf(name, isOther);
    return index ? m_lines[*index].record : std::nullopt;
}

std::vector<std::string> MirrorIndex::orphans(
    const std::function<bool(std::string_view)>& exists,
    const std::function<bool(std::string_view)>& existsAnyCase) const {
    std::vector<std::string> found;
    for (const auto& line : m_lines) {
        if (!line.record || line.names.empty()) {
            continue;
        }
        const bool named = std::any_of(line.names.begin(), line.names.end(), [&](const auto& n) {
            return exists(n) || existsAnyCase(n);
        });
        if (!named) {
            found.push_back(line.names.front());
        }
    }
    return found;
}

}  // namespace qm::repair
