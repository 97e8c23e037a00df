// One row of the tag table and the rule that keeps the table in tree order. A record's 本ID is
// its position in tree order (top to bottom, every branch expanded, a parent before its
// children) and its 父ID the position of its parent, -1 at the top level; ids are not stable and
// change whenever a tag is inserted, deleted or moved before them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace qm {

struct TagRecord {
    int parentId = -1;  // 父ID
    int id = 0;         // 本ID
    std::string text;   // 标签内容, UTF-8; may exceed the declared width of 20 bytes
    friend bool operator==(const TagRecord&, const TagRecord&) = default;
};

namespace dictionary {

// The table's field names, in field order, as the table and the taglist.txt header hold them.
inline constexpr const char* kParentIdField = "父ID";
inline constexpr const char* kIdField = "本ID";
inline constexpr const char* kTextField = "标签内容";
inline constexpr int kDeclaredTextWidth = 20;  // a declaration only: longer texts are kept whole

// data/taglist.edb and data/taglist.txt under the program folder.
std::filesystem::path databasePath(const std::filesystem::path& programFolder);
std::filesystem::path textFilePath(const std::filesystem::path& programFolder);

}  // namespace dictionary

// The position of the first record that breaks tree order, or nullopt when they are in order:
// record n must have 本ID n and a 父ID of -1 or of one of the ancestors-or-self of record n-1,
// so that filling a tree from the records in order gives every record its own 本ID back.
std::optional<size_t> firstOutOfTreeOrder(std::span<const TagRecord> records);

}  // namespace qm
