#include "core/platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace qm {

namespace {

// Enough that the window's thread wins the processor from any number of workers, not so much
// that the workers starve behind other programs.
constexpr int kWorkerNiceSteps = 5;

}  // namespace

void yieldToInterface() {
    // On Linux the nice value belongs to the thread: PRIO_PROCESS with a thread id changes only
    // that thread, and the threads it creates start with its value.
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno != 0) {
        return;
    }
    (void)setpriority(PRIO_PROCESS, thread, current + kWorkerNiceSteps);
}

}  // namespace qm
