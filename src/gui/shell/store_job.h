// A batch of object writes run as a job: the work gets the window's tag store and the job's stop
// request and counts on the worker thread, and `done` gets its value back on the user-interface
// thread. A worker that failed as a whole is reported and `done` is not called.
#pragma once

#include <functional>

#include "core/store/object_result.h"
#include "core/store/tag_store.h"
#include "gui/shell/app_state.h"
#include "gui/shell/error_box.h"
#include "gui/shell/job_result.h"
#include "gui/shell/progress_hooks.h"
#include "gui/shell/window_services.h"

namespace qm {

// For work that shows its own progress through the job's context (a walk's counts and folders).
template <typename T>
bool startWatchedStoreJob(const WindowServices& services,
                          std::function<T(TagStore&, JobContext&)> work,
                          std::function<void(T&)> done) {
    AppState& state = services.state();
    return startJobFor<T>(
        services.jobs(), JobKind::Walk, QString(),
        [&state, work = std::move(work)](JobContext& context) {
            TagStore store(state.streams(), state.files());
            return work(store, context);
        },
        [services, done = std::move(done)](std::optional<T>& value, const QString& failure) {
            if (!value) {
                reportFailure(services, nullptr, failure);
                return;
            }
            done(*value);
        });
}

// For work that counts the objects it writes, one by one.
template <typename T>
bool startStoreJob(const WindowServices& services,
                   std::function<T(TagStore&, const BatchOptions&)> work,
                   std::function<void(T&)> done) {
    return startWatchedStoreJob<T>(
        services,
        [work = std::move(work)](TagStore& store, JobContext& context) {
            return work(store, watchedBatchOptions(context));
        },
        std::move(done));
}

}  // namespace qm
