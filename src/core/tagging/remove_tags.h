// Taking tags away from selected objects: the whole record of each selected object, or one tag
// of the current object. Memos and attachments are never touched; they only decide whether the
// row keeps its mark.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/object_result.h"
#include "core/store/tag_store.h"
#include "core/tagging/refusal.h"
#include "core/tagging/selection.h"
#include "core/tagging/tagging_result.h"

namespace qm {

// Deletes each object's record (a file's stream, a folder's desktop.ini key) and its mirror
// line. Refused for a selection of files and folders together. The row keeps its mark when the
// object still has a memo or, in the file list only, an attachment; a folder row always loses it.
Guarded<std::vector<TaggingResult>> removeAllTags(TagStore& store,
                                                  const std::vector<std::filesystem::path>& objects,
                                                  ShownList list, const BatchOptions& options = {});

// The stored record without any element equal to `tag` (byte for byte); the other elements keep
// their order and their "+" separators, a trailing "+" included.
std::string withoutElement(std::string_view stored, std::string_view tag);

// Removes every element equal to `tag` from each object's record. A file's record is otherwise
// kept as stored, a folder's is written in its tidy form; a record left without tags is written
// empty and loses its mirror line, otherwise the line is set to the new tidy record. The tag may
// not be a kind marker. The row keeps its mark while tags are left or, for a file, while it has
// a memo. A listed folder's own tags are removed the same way: from its own desktop.ini, with
// its mirror line under its own name in its parent's descript.ion.
// The window acts on one object (see checkSingleTagRemoval); a list of objects is for scripts.
Guarded<std::vector<TaggingResult>> removeTag(TagStore& store,
                                              const std::vector<std::filesystem::path>& objects,
                                              std::string_view tag,
                                              const BatchOptions& options = {});

}  // namespace qm
