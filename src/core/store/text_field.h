// The text forms (the command line's output, the guard's log) print one object per line with
// tab-separated fields. A file name may hold any byte but "/" and NUL, so every field escapes
// backslash, tab, CR and LF; a script reading the output line by line then gets exactly one line
// per object, whatever the names hold.
#pragma once

#include <string>
#include <string_view>

namespace qm {

std::string textField(std::string_view text);

}  // namespace qm
