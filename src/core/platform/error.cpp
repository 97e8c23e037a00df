/*
 * Turns system errno values into the program's typed Error and renders errors as text.
 * errorFromErrno builds the message from the system's own text, after an action when one is given,
 * and picks the code through codeForErrno. errorCodeName gives each code a fixed lower-case name,
 * and describe joins path and message into one line. None of these functions keep state.
 */
#include "core/platform/error.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace qm {

namespace {

// Several errno values share one code, and any errno not listed, 0 included, falls to Io. ENOTSUP
// maps to NoStreams, so an unsupported operation reads as a volume that keeps no named streams.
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

Error errorFromErrno(int errnoValue, std::string path, std::string_view action) {
    std::string message = std::strerror(errnoValue);
    if (!action.empty()) {
        // Example: ENOSPC with the action "cannot write the export file" gives code VolumeFull and
        // the message "cannot write the export file: " followed by the system text. An empty
        // action leaves the system text alone.
        message = std::string(action) + ": " + message;
    }
    return Error{codeForErrno(errnoValue), std::move(message), std::move(path)};
}

std::string_view errorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::NotFound:
            return "not_found";
        case ErrorCode::NoStreams:
            return "no_streams";
        case ErrorCode::TooLarge:
            return "too_large";
        case ErrorCode::AccessDenied:
            return "access_denied";
        case ErrorCode::VolumeFull:
            return "volume_full";
        case ErrorCode::InvalidArgument:
            return "invalid_argument";
        case ErrorCode::InvalidData:
            return "invalid_data";
        case ErrorCode::Busy:
            return "busy";
        case ErrorCode::Cancelled:
            return "cancelled";
        case ErrorCode::WrongPassword:
            return "wrong_password";
        case ErrorCode::NotOpen:
            return "not_open";
        case ErrorCode::Conflict:
            return "conflict";
        case ErrorCode::NameTaken:
            return "name_taken";
        case ErrorCode::Io:
            return "io";
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an integer; it
    // is named like Io.
    return "io";
}

std::string describe(const Error& error) {
    return error.path.empty() ? error.message : error.path + ": " + error.message;
}

}  // namespace qm
