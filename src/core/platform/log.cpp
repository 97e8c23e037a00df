#include "core/platform/log.h"

#include <iostream>
#include <mutex>

namespace qm {

namespace {

// The sink is the one process-wide hook of the log: it is set at start-up and by tests, and
// guarded because the walk workers may log while it is replaced.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

}  // namespace

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

void logError(std::string_view context, const Error& error) {
    const std::string line = std::string(context) + ": " + describe(error);
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::cerr << "quillmark: " << line << '\n';
    }
}

}  // namespace qm
