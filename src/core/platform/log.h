// Where errors that are handled on purpose go (a dictionary that could not be opened at start,
// a listing that could not be cleaned up): standard error unless the program installs a sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

using LogSink = std::function<void(const std::string& line)>;

// Replaces the sink (an empty one restores standard error); returns the previous sink so that a
// test can put it back. Safe to call while other threads log.
LogSink setLogSink(LogSink sink);

// Logs "context: PATH: message" as one line; callable from any thread.
void logError(std::string_view context, const Error& error);

// For a step whose failure is dropped on purpose (it only tidies up or gives space back): the
// failure still leaves its line, so that a pattern of them can be seen.
template <typename T>
void logIfFailed(std::string_view context, const Result<T>& result) {
    if (!result) {
        logError(context, result.error());
    }
}

}  // namespace qm
