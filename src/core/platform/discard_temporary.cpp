#include "core/platform/discard_temporary.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>

#include "core/platform/fault_point.h"

namespace qm {

Error discardTemporary(Error failure, const std::string& temp) {
    int e = faultAt(FaultPoint::RemoveTemporary, temp);
    if (e == 0 && (::unlink(temp.c_str()) == 0 || errno == ENOENT)) {
        return failure;
    }
    if (e == 0) {
        e = errno;
    }
    failure.message = fmt::format("{}; the temporary file {} could not be removed either: {}",
                                  failure.message, temp, errorFromErrno(e, temp).message);
    return failure;
}

}  // namespace qm
