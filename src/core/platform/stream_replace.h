// Replacing a stream's value so that a failed write never leaves it empty or half written. Some
// volumes (ntfs-3g in its default mode, or any stream opened with O_TRUNC) empty the stream before
// they find out that the new value does not fit, so the old value is read first and put back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

// The backend's raw operations on one stream of one object.
struct StreamSteps {
    std::function<Result<std::string>()> readOld;
    std::function<Result<void>(std::string_view)> put;  // writes a whole value, may empty first
    std::function<Result<void>()> drop;                 // removes the stream
};

// Writes `value` through `steps.put`. When the old value cannot be read (other than because
// there is none) nothing is written, since it could not be kept. When the write fails, the old
// value is put back, or the stream removed when there was none; when that fails too, the error
// names both failures.
Result<void> replaceStreamValue(const StreamSteps& steps, std::string_view value);

}  // namespace qm
