/*
 * Builds per-object results and folds them into below-folder summaries. A result can be both
 * changed and failed, for example a rename that went through while its mirror line did not move,
 * and then it counts in both.
 */
#include "core/store/object_result.h"

namespace qm {

void ObjectResult::addError(const Error& failure) {
    if (!error) {
        error = failure;
    } else {
        // The code stays that of the first error; messages "a" and then "b" give "a; b".
        error->message += "; " + failure.message;
    }
}

ObjectResult resultFor(const std::filesystem::path& object, ObjectKind kind) {
    ObjectResult result;
    // Both paths start at the object; only path changes when it is renamed.
    result.path = result.oldPath = object;
    result.kind = kind;
    return result;
}

ObjectResult failedResult(const std::filesystem::path& object, ObjectKind kind,
                          const Error& error) {
    ObjectResult result = resultFor(object, kind);
    result.error = error;
    return result;
}

void BelowSummary::add(const ObjectResult& result) {
    ++objects;
    if (result.changed) {
        ++changed;
    }
    if (!result.ok()) {
        failures.push_back(result);
    }
}

}  // namespace qm
