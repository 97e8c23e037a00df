/*
 * Replaces a stream value in a fixed order so that a failed write is undone. First the old value
 * is read, then the new one is put, and on failure the old one is put back or the stream dropped.
 * Errors from a failed undo are added to the write error instead of replacing it.
 */
#include "core/platform/stream_replace.h"

#include <fmt/format.h>

#include "core/platform/fault_point.h"

namespace qm {

namespace {

Error withFailedUndo(Error failure, const Error& undo) {
    failure.message = fmt::format("{}; the old value could not be put back either: {}",
                                  failure.message, undo.message);
    return failure;
}

// Puts the old value back, or removes the stream when there was none.
Result<void> restoreOld(const StreamSteps& steps, const Result<std::string>& old) {
    // A fault point can refuse the restore with an errno, so the path where both steps fail can be
    // triggered.
    if (int refused = faultAt(FaultPoint::RestoreStream, {}); refused != 0) {
        return std::unexpected(errorFromErrno(refused, {}));
    }
    // An old value that failed to read could only have been NotFound by this point, so there was
    // no stream and dropping it restores the former state.
    return old ? steps.put(*old) : steps.drop();
}

}  // namespace

Result<void> replaceStreamValue(const StreamSteps& steps, std::string_view value) {
    auto old = steps.readOld();
    // NotFound means there was no old value to keep, so writing goes ahead.
    if (!old && old.error().code != ErrorCode::NotFound) {
        Error refused = old.error();
        refused.message = fmt::format(
            "{}; nothing was written because the old value could not be kept", refused.message);
        return std::unexpected(refused);
    }
    auto written = steps.put(value);
    if (written) {
        return {};
    }
    auto undone = restoreOld(steps, old);
    // NotFound from the undo means nothing was left to remove, so it counts as a successful
    // restore.
    if (!undone && undone.error().code != ErrorCode::NotFound) {
        return std::unexpected(withFailedUndo(written.error(), undone.error()));
    }
    // After a successful undo, the caller gets the original write error.
    return written;
}

}  // namespace qm
