#include "core/repair/mirror_index.h"

#include <algorithm>

#include "core/store/mirror_file.h"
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
    return mirrorRecordOfTail(rest);
}

MirrorIndex::MirrorIndex(std::string_view text) {
    for (auto& raw : splitAnyLines(text)) {
        Line line;
        for (auto& named : namesOfLine(raw)) {
            if (!line.record) {
                line.record = mirrorRecordOf(named.rest);
            }
            line.folded.push_back(lowerCase(named.name));
            line.names.push_back(std::move(named.name));
        }
        m_lines.push_back(std::move(line));
    }
    if (m_lines.size() > kScannedLines) {
        buildMaps();
    }
}

void MirrorIndex::buildMaps() {
    for (size_t index = 0; index < m_lines.size(); ++index) {
        const Line& line = m_lines[index];
        for (size_t k = 0; k < line.names.size(); ++k) {
            m_exact.emplace(line.names[k], index);
            auto& folded = m_folded[line.folded[k]];
            if (folded.empty() || folded.back() != index) {
                folded.push_back(index);
            }
        }
    }
}

std::optional<size_t> MirrorIndex::exactLine(std::string_view name) const {
    if (m_lines.size() > kScannedLines) {
        auto it = m_exact.find(name);
        return it == m_exact.end() ? std::nullopt : std::optional<size_t>(it->second);
    }
    for (size_t index = 0; index < m_lines.size(); ++index) {
        const auto& names = m_lines[index].names;
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return index;
        }
    }
    return std::nullopt;
}

// The first of `candidates` (line numbers in file order) with a spelling that folds to `folded`
// and is not another object's.
std::optional<size_t> MirrorIndex::foldedLine(std::string_view folded,
                                              const SpellingTest& isOther) const {
    auto matches = [&](size_t index) {
        const Line& line = m_lines[index];
        for (size_t k = 0; k < line.names.size(); ++k) {
            if (line.folded[k] == folded && !(isOther && isOther(line.names[k]))) {
                return true;
            }
        }
        return false;
    };
    if (m_lines.size() > kScannedLines) {
        auto it = m_folded.find(folded);
        if (it != m_folded.end()) {
            for (size_t index : it->second) {
                if (matches(index)) {
                    return index;
                }
            }
        }
        return std::nullopt;
    }
    for (size_t index = 0; index < m_lines.size(); ++index) {
        if (matches(index)) {
            return index;
        }
    }
    return std::nullopt;
}

std::optional<size_t> MirrorIndex::lineOf(std::string_view name,
                                          const SpellingTest& isOther) const {
    if (auto exact = exactLine(name)) {
        return exact;
    }
    lowerCaseInto(name, m_folding);
    return foldedLine(m_folding, isOther);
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
