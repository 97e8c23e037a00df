// Runs a job that computes a value on the worker thread and hands it to the user-interface
// thread when the job ends: the glue between the core's blocking calls and JobRunner.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "gui/shell/error_text.h"
#include "gui/shell/job_runner.h"

namespace qm {

template <typename T>
bool startJobFor(JobRunner& jobs, JobKind kind, const QString& waitText,
                 std::function<T(JobContext&)> work,
                 std::function<void(std::optional<T>& value, const QString& failure)> done) {
    auto slot = std::make_shared<std::optional<T>>();
    return jobs.start(
        kind, waitText,
        [slot, work = std::move(work)](JobContext& context) -> Result<void> {
            slot->emplace(work(context));
            return {};
        },
        [slot, done = std::move(done)](const Result<void>& result) {
            done(*slot, result ? QString() : errorText(result.error()));
        });
}

}  // namespace qm
