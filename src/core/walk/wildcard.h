// File-name patterns as the walkers take them: "*" any run of characters, "?" one character (in a
// name that is not UTF-8, each byte outside a UTF-8 sequence is one character),
// letters compared without regard to ASCII case, and a trailing ".*" that also matches a name
// without any extension (so "*.*" lists every file, as callers expect).
#pragma once

#include <string_view>

namespace qm {

bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace qm
