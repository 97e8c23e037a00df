// The grammar of file-name tags: the tags written into a file's name as a block "-QM[#tag1#tag2]"
// just before the extension, so they survive volumes without streams. Pure text rules on one
// file name (no folder part).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/error.h"

namespace qm {

// "-QM[" + "#" and each tag + "]".
std::string tagBlock(const std::vector<std::string>& tags);

// A block is only what tagBlock writes: "-QM[", a content without "[" or "]", then "]", standing
// at the very end of the base name. A "-QM" or "[" elsewhere in a name is part of the name.

// The content of the block of a file name (letters of "-QM[" in exact case), "#" separators
// included; nullopt when the name carries no block.
std::optional<std::string> tagBlockContent(std::string_view fileName);

// The tags of the block: the content split at "#", the piece before the first "#" dropped.
std::optional<std::vector<std::string>> readTagBlock(std::string_view fileName);

// Base name and extension as the block is placed between them: the extension runs from the last
// "." of the name, unless a "]" follows that dot (then the dot lies inside a block and the name
// has no extension).
std::pair<std::string, std::string> splitBaseAndExtension(std::string_view fileName);

// The base name without its block ("-QM[" in any case); otherwise the base name whole.
std::string removeOldBlock(std::string_view baseName);

// The name a file gets when its name tags are replaced by `tags`.
std::string nameWithTags(std::string_view fileName, const std::vector<std::string>& tags);

// The name without its block ("-QM[" in any case), for good: only names holding "-QM" (exact
// case) change, and only the block goes. nullopt: nothing to remove.
std::optional<std::string> nameWithoutTags(std::string_view fileName);

// A tag that is to go into a file name must read back as itself and keep the file in its
// folder: not empty, no "#", "[", "]", "/", line break or NUL.
Result<void> checkNameTag(std::string_view tag);

}  // namespace qm
