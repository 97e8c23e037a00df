/*
 * Builds the data file paths under a program folder and checks that a record list is in tree
 * order.
 */
#include "core/dictionary/tag_record.h"

#include <vector>

namespace qm {

namespace dictionary {

std::filesystem::path databasePath(const std::filesystem::path& programFolder) {
    return programFolder / "data" / "taglist.edb";
}

std::filesystem::path textFilePath(const std::filesystem::path& programFolder) {
    return programFolder / "data" / "taglist.txt";
}

}  // namespace dictionary

// Returns the index of the first record that breaks tree order: each id must equal its index, and
// each parent must be the previous record or one of its ancestors. For example, (父ID,本ID)
// (-1,0),(0,1),(0,2) pass and leave the chain as [0,2]; a following (1,3) pops the whole chain, so
// 3 is returned.
std::optional<size_t> firstOutOfTreeOrder(std::span<const TagRecord> records) {
    std::vector<int> chain;  // the ancestors-or-self of the previous record, top first
    for (size_t n = 0; n < records.size(); ++n) {
        const TagRecord& record = records[n];
        if (record.id != static_cast<int>(n)) {
            return n;
        }
        if (record.parentId == -1) {
            chain.clear();
        } else {
            while (!chain.empty() && chain.back() != record.parentId) {
                chain.pop_back();
            }
            if (chain.empty()) {
                return n;
            }
        }
        chain.push_back(record.id);
    }
    return std::nullopt;
}

}  // namespace qm
