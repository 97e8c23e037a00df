// The text list the walkers fill: paths or names, owned by the caller and passed by reference.
#pragma once

#include <string>
#include <vector>

namespace qm {

using TextList = std::vector<std::string>;

// Orders the list ascending by inserting each element, in list order, into a new list: after the
// last element when it is not smaller, at the front when it is not greater than the first,
// otherwise after its equals (found by halving). Texts compare byte by byte; with caseSensitive
// off, ASCII letters compare as upper case. Descending reverses the finished list.
void SortTextList(TextList& list, bool descending = false, bool caseSensitive = true);

}  // namespace qm
