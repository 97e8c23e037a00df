// Giving tags to selected objects while keeping what they carry: the assignment of the checked
// tags and the single-tag adds (typed entry, quick tag, tag tree double-click). The kind marker
// and the tags go in front of the stored record, which stays as it was, so the stored text may
// repeat elements; the mirror line always carries the tidy form.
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

// Where the tags come from.
enum class AddSource {
    CheckedTags,  // the checked tag list (the caller adds the parents where the list takes them)
    ManualEntry,  // a typed tag
    QuickTag,     // a double-clicked quick tag
    TagTreeItem,  // a double-clicked tag of the tag tree
};

struct AddContext {
    ShownList list = ShownList::FileList;
    AddSource source = AddSource::CheckedTags;
};

// The row text after an add: the tidy form, except for file rows of the search result list
// filled by any source but the typed entry, which show the stored record with only its trailing
// "+" removed (repeats kept).
std::string addedRowText(const AddContext& context, ObjectKind kind, std::string_view stored);

// Adds `tags` (in order) to each object: new record = kind marker + "+" + each tag + "+",
// followed by the old stored record unchanged. Refused without tags and for a selection of files
// and folders together. Each object's result holds the new stored record, its row text and its
// mark; an object whose record cannot be written keeps its old record and mirror line and
// reports why, the others are done.
Guarded<std::vector<TaggingResult>> addTags(TagStore& store,
                                            const std::vector<std::filesystem::path>& objects,
                                            const std::vector<std::string>& tags,
                                            const AddContext& context,
                                            const BatchOptions& options = {});

// The check of a typed tag before it is added to the dictionary and the objects: "+" separates
// elements and is refused with the window's own text; an empty text and "[" or "]" (which the
// tag tree's editor refuses) are refused too, since they would make an empty or unusable tag.
Guarded<void> checkManualTag(std::string_view text);

}  // namespace qm
