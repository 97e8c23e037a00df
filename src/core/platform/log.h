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

}  // namespace qm
