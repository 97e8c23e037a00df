// One folder's descript.ion read for a check of many objects at once: every line indexed by the
// object name it stands for, so finding the line of each of ten thousand files is no quadratic
// scan. The lines are found by the same rules the store writes them by (mirror_file.h): the first
// line of the exact name, failing that the first line of the name in another case unless that
// spelling is another object of the folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm::repair {

// Whether a spelling names another object of the folder than the one looked up.
using SpellingTest = std::function<bool(std::string_view spelling)>;

// Not thread-safe: one index per folder and worker.
class MirrorIndex {
public:
    // `text` is the whole descript.ion in UTF-8 (empty when the folder has none); its lines end
    // with LF or CR LF alike.
    explicit MirrorIndex(std::string_view text);

    // True when the folder has no line at all: nothing needs looking up.
    bool empty() const { return m_lines.empty(); }

    // The record text the object's line carries after " [QMK标签]:"; nullopt when the object
    // has no line or its line is another program's description.
    std::optional<std::string> recordOf(std::string_view name, const SpellingTest& isOther) const;

    // The names of the lines that carry a record and name no object for which `exists` (exact
    // spelling, then any case) answers true, in file order.
    std::vector<std::string> orphans(
        const std::function<bool(std::string_view)>& exists,
        const std::function<bool(std::string_view)>& existsAnyCase) const;

private:
    struct Line {
        std::vector<std::string> names;   // the names the line can stand for (quoted forms vary)
        std::vector<std::string> folded;  // the same in lower case
        std::optional<std::string> record;
    };

    // Most folders hold a handful of lines: scanning them costs less than hashing every name of
    // the folder, so the maps are only made for longer files.
    static constexpr size_t kScannedLines = 16;

    void buildMaps();
    std::optional<size_t> exactLine(std::string_view name) const;
    std::optional<size_t> foldedLine(std::string_view folded, const SpellingTest& isOther) const;
    std::optional<size_t> lineOf(std::string_view name, const SpellingTest& isOther) const;

    // Looked up by string_view: one lookup per object of a folder allocates nothing.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    template <class Value>
    using ByName = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

    std::vector<Line> m_lines;
    ByName<size_t> m_exact;                // first line per name
    ByName<std::vector<size_t>> m_folded;  // lines per lower-case name
    mutable std::string m_folding;         // the name looked up, folded: no allocation per name
};

// The record text after the mirror marker, when `rest` (what follows a line's name) is a mirror
// line's tail; nullopt for another program's description and for a tail holding a line break.
std::optional<std::string> mirrorRecordOf(std::string_view rest);

}  // namespace qm::repair
