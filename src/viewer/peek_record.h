// How Quillpeek changes a stored tag record. It differs from the main program on purpose: a
// quick tag goes to the end of the stored text, and a text without the object's kind marker is
// started anew. Pure routines on UTF-8 texts.
#pragma once

#include <string>
#include <string_view>

#include "core/store/record.h"

namespace qm::peek {

// The record after adding `tag`: the old text (or marker + "+" when the old text is empty or
// lacks the marker), a "+" unless it already ends with one, then the tag and "+".
std::string withQuickTag(std::string_view stored, ObjectKind kind, std::string_view tag);

// The stored text split at "+" with every element equal to `tag` left out, joined by "+" again
// (a trailing "+" stays). The kind marker is never removed.
std::string withoutTag(std::string_view stored, std::string_view tag);

}  // namespace qm::peek
