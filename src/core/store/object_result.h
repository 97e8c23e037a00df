// What a multi-object operation reports for each object, so that a caller can update its rows
// (tags column, row mark, name) and list the failures: nothing is reported as done that was not.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/platform/error.h"
#include "core/store/record.h"

namespace qm {

struct ObjectResult {
    std::filesystem::path path;     // the object; its new path when it was renamed
    std::filesystem::path oldPath;  // the path it had before the operation
    ObjectKind kind = ObjectKind::File;
    bool changed = false;        // the stored data (or the name) was changed
    std::string stored;          // the record now stored, UTF-8
    std::string tidy;            // its tidy form: the tags column and the mirror line
    bool marked = false;         // carries tags, a memo or attachments afterwards
    std::optional<Error> error;  // why the object, or a part of its update, failed

    bool ok() const { return !error.has_value(); }
    // Adds a failure, keeping the first one's code and joining the messages.
    void addError(const Error& failure);
};

// A fresh result for an object, and one for an object (or folder) that failed outright.
ObjectResult resultFor(const std::filesystem::path& object, ObjectKind kind = ObjectKind::File);
ObjectResult failedResult(const std::filesystem::path& object, ObjectKind kind, const Error& error);

// Options every multi-object operation takes.
struct BatchOptions {
    std::stop_token stop;                                        // ends the run between objects
    std::function<void(const std::filesystem::path&)> progress;  // called before each object
    std::function<void(const ObjectResult&)> onObject;           // called after each object
    bool computeMark = true;  // fill ObjectResult::marked (reads memo and attachments)
};

// The outcome of an operation on every object below a folder: counts and the failures only, so
// that a tree of a million files does not keep a million results.
struct BelowSummary {
    size_t objects = 0;                  // objects visited
    size_t changed = 0;                  // objects whose data or name changed
    std::vector<ObjectResult> failures;  // objects (or folders that could not be listed)
    bool cancelled = false;

    bool ok() const { return failures.empty() && !cancelled; }
    void add(const ObjectResult& result);
};

inline bool stopRequested(const BatchOptions& options) {
    return options.stop.stop_possible() && options.stop.stop_requested();
}

}  // namespace qm
