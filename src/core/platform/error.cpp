#include "core/platform/error.h"

#include <cerrno>
#include <cstring>

namespace qm {

namespace {

ErrorCode codeForErrno(int e) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
        case ENODATA:
            return ErrorCode::NotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return ErrorCode::AccessDenied;
        case ENOSPC:
        case EDQUOT:
            return ErrorCode::VolumeFull;
        case E2BIG:
        case ERANGE:
        case EFBIG:
            return ErrorCode::TooLarge;
        case ENOTSUP:
            return ErrorCode::NoStreams;
        case EINVAL:
        case ENAMETOOLONG:
            return ErrorCode::InvalidArgument;
        case EBUSY:
            return ErrorCode::Busy;
        default:
            return ErrorCode::Io;
    }
}

}  // namespace

Error errorFromErrno(int errnoValue, const std::string& what) {
    return Error{codeForErrno(errnoValue), what + ": " + std::strerror(errnoValue)};
}

}  // namespace qm
