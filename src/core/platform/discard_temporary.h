// Taking back a failed replace: its temporary sibling is removed, and when that is refused too the
// error names both failures (the next write of the same file removes the temporary then).
#pragma once

#include <string>

#include "core/platform/error.h"

namespace qm {

// `failure` as it is when `temp` is gone, or with the failed removal added to its message.
Error discardTemporary(Error failure, const std::string& temp);

}  // namespace qm
