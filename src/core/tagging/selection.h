// What the tagging commands take from the list the user selected in: which list it is, and the
// checks on the selection that refuse a command before anything is written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/store/record.h"
#include "core/tagging/refusal.h"

namespace qm {

// The list whose rows a command acts on. The two lists differ only in a few points, each a
// parameter of the operations (row text, parent tags, row mark); the object paths they pass are
// built the same way, so each mirror line goes to the folder that holds the object.
enum class ShownList { FileList, SearchResults };

// Whether the checked tag list takes each tag's ancestors: in the file list when the
// add-parent-tags option is on; the search result list takes only the checked tags.
bool addsParentTags(ShownList list, bool addParentsOption);

// The kind that all existing objects of a selection share (nullopt when none exists); refused
// when the selection holds files and folders together. Objects that do not exist are left to the
// operation, which reports each of them.
Guarded<std::optional<ObjectKind>> selectionKind(const std::vector<std::filesystem::path>& objects);

// Removing one tag works on a single object: a file record with several rows selected is refused
// in both lists (with different texts), a folder record only in the search result list (the file
// list then acts on its current row).
Guarded<void> checkSingleTagRemoval(ShownList list, ObjectKind recordKind, size_t selectedRows);

}  // namespace qm
