// data/taglist.txt, the dictionary's text export and import: GBK, CR LF after every line, a
// header line with the field names, then one line per record "父ID,本ID,标签内容" without
// quoting. The text is the last field, so everything after the second "," belongs to it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/tag_record.h"
#include "core/platform/error.h"

namespace qm::dictionary {

// The file's bytes for the records.
std::string formatTagListText(std::span<const TagRecord> records);

// The records of a file's bytes. The header line is skipped when the file starts with it.
// InvalidData, naming the line, for a line with fewer than three fields, an id that is not a
// number, a text the tag editor would refuse, or ids that break tree order.
Result<std::vector<TagRecord>> parseTagListText(std::string_view fileBytes);

}  // namespace qm::dictionary
