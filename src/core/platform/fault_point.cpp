/*
 * Keeps one process-wide hook that tests install to make the rollback steps fail; faultAt asks it
 * for an errno, or gives 0.
 */
#include "core/platform/fault_point.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace qm {

namespace {

std::mutex g_mutex;
std::shared_ptr<const FaultPointHook> g_hook;
std::atomic<bool> g_installed{false};

}  // namespace

void setFaultPointHook(FaultPointHook hook) {
    std::lock_guard lock(g_mutex);
    g_hook = hook ? std::make_shared<const FaultPointHook>(std::move(hook)) : nullptr;
    g_installed = g_hook != nullptr;
}

int faultAt(FaultPoint point, const std::string& path) {
    // The atomic flag lets each call skip the mutex while no hook is installed.
    if (!g_installed) {
        return 0;
    }
    std::shared_ptr<const FaultPointHook> hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    // The shared_ptr copy runs the hook outside the lock and keeps it alive even if it is replaced
    // meanwhile.
    return hook ? (*hook)(point, path) : 0;
}

}  // namespace qm
