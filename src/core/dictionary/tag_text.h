// What a tag text may hold. The tree's editor refuses "[" and "]" (they delimit the tag block of
// file names) and an empty text; line breaks, tabs and other control characters are refused too,
// since the dictionary's text export and every mirror line hold one tag text per line.
#pragma once

#include <string_view>

namespace qm::dictionary {

// The text a new tag starts with, before the user edits it.
inline constexpr std::string_view kNewTagText = "新标签";

enum class TagTextProblem { None, ReservedCharacter, Empty, LineBreak };

TagTextProblem tagTextProblem(std::string_view text);

// The message the editor shows for a refused text (plain box for a reserved character, a timed
// error box for an empty text).
std::string_view tagTextMessage(TagTextProblem problem);

}  // namespace qm::dictionary
