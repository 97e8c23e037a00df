// The text form of a tag record: "<文件>" or "<目录>" first, then the tags, joined by "+".
// Stored records may repeat elements and end in "+" (adding tags prefixes new elements to the
// old text without tidying it); everything shown to the user is the tidy form. Pure routines on
// UTF-8 texts; tag texts compare byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/platform/error.h"

namespace qm {

inline constexpr std::string_view kFileMarker = "<文件>";
inline constexpr std::string_view kFolderMarker = "<目录>";

enum class ObjectKind { File, Folder };

inline std::string_view kindMarker(ObjectKind kind) {
    return kind == ObjectKind::File ? kFileMarker : kFolderMarker;
}

bool isKindMarker(std::string_view element);

// Split at "+", repeated elements dropped (first kept, at most one empty element survives),
// joined by "+" with all trailing "+" removed. '<文件>+甲+乙+<文件>+丙+' -> '<文件>+甲+乙+丙'.
std::string tidyRecord(std::string_view stored);

// The elements of the tidy form, in order (the kind marker first); none for an empty record.
std::vector<std::string> recordElements(std::string_view stored);

// marker + "+" + each tag followed by "+"; without `trailing`, trailing "+" are then removed.
// Adding tags builds with the trailing "+", a record that replaces the old one without it.
std::string buildRecord(std::string_view marker, const std::vector<std::string>& tags,
                        bool trailing);

// The new prefix (built with the trailing "+") followed by the stored text, unchanged.
std::string mergeRecord(std::string_view prefix, std::string_view stored);

// True when the record holds at least one tag: an element that is neither empty nor a kind
// marker. An empty record and one holding only a kind marker carry no tags.
bool recordHoldsTags(std::string_view stored);

// The tags of a record: its tidy elements without kind markers and empty elements.
std::vector<std::string> recordTags(std::string_view stored);

// A tag given by a user (command line, typed entry) must be one element: not empty, no "+",
// no "[" or "]", no line break or NUL. The error names the offending character.
Result<void> checkTypedTag(std::string_view tag);

// Whether the text holds a byte below 0x20 or DEL: what no single-line text may hold.
bool hasControlCharacter(std::string_view text);

}  // namespace qm
