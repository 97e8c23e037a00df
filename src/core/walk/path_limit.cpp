#include "core/walk/path_limit.h"

#include <string>

namespace qm {

Result<void> checkPathLength(std::string_view path) {
    if (path.size() <= kLongestPath) {
        return {};
    }
    return fail(ErrorCode::InvalidArgument,
                "the path is longer than the system takes (4,096 bytes); the object was left "
                "alone",
                std::string(path));
}

}  // namespace qm
