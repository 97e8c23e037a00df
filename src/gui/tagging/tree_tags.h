// What the tagging commands do to the tag tree by a tag's exact text (byte for byte, letter case
// counted): make sure a typed tag is in the dictionary, and check every tag that carries a quick
// tag's text. The tree's own find matches parts of texts and checks a single match; these do not.
#pragma once

#include <QString>
#include <string_view>
#include <vector>

#include "core/platform/error.h"

namespace qm {

class TagNode;
class TagTree;
class TagTreeController;

// Every tag whose text is exactly `text`, in tree order.
std::vector<const TagNode*> tagsWithText(const TagTree& tree, std::string_view text);

// Adds `text` as the last top-level tag, which rewrites the dictionary, unless a tag anywhere in
// the tree already has that text. True when it was added.
Result<bool> ensureTagInDictionary(TagTreeController& tags, const QString& text);

// Includes every tag whose text is exactly `text` (the checked-tags bar follows); the number of
// tags found.
int checkEveryTagWithText(TagTreeController& tags, const QString& text);

}  // namespace qm
