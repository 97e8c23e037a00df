// Typed errors that every fallible core operation returns; the message is for the user.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

enum class ErrorCode {
    NotFound,         // the object, stream, file or key does not exist
    NoStreams,        // the volume keeps no named streams
    TooLarge,         // the volume cannot hold a value that large
    AccessDenied,     // the system refused the access
    VolumeFull,       // no space left
    InvalidArgument,  // the caller passed something unusable (a bad name, a bad text)
    InvalidData,      // stored data that does not parse
    Busy,             // another job holds what this one needs
    Cancelled,        // stopped through a stop token
    WrongPassword,    // the password does not open the data
    NotOpen,          // the resource was never opened
    Conflict,         // another program changed the data since it was read
    NameTaken,        // an object of that name is already there, or two objects would share it
    Io,               // any other system failure
};

// `message` is the system's detail in English (for the CLI and the log); `path` is the object the
// error concerns, kept apart so that no caller has to cut it back out of the message.
struct Error {
    ErrorCode code = ErrorCode::Io;
    std::string message;
    std::string path = {};
};

template <typename T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(ErrorCode code, std::string message, std::string path = {}) {
    return std::unexpected<Error>(Error{code, std::move(message), std::move(path)});
}

// Maps an errno value to an error code: `path` is the object concerned, the message is the
// system's text, after `action` ("cannot write the export file") when one is given.
Error errorFromErrno(int errnoValue, std::string path, std::string_view action = {});

// A stable lower-case name per code ("not_found", "volume_full") for scripts reading --json.
std::string_view errorCodeName(ErrorCode code);

// "PATH: message", or the message alone when the error concerns no path: the one English line
// the CLI and the log print.
std::string describe(const Error& error);

}  // namespace qm
