// The display title of a path: the name a result list shows for a folder (or file) of its own.
#pragma once

#include <string>
#include <string_view>

namespace qm {

// The last element of the path, extension included; an empty text when the path ends with "/"
// (a drive root or a folder written with its separator has no title).
std::string TitleOfPath(std::string_view path);

}  // namespace qm
