/*
 * Ends other running copies of this program, found by the exact path of their executable.
 * endOtherInstances first takes a snapshot of /proc through listProcesses and filters it with
 * otherInstances. It then opens a ProcessHandle on each candidate and checks the uid and
 * executable again through that handle before sending SIGTERM. Finally it waits on one shared
 * deadline and returns how many processes it signalled, not how many ended.
 */
#include "core/platform/other_instances.h"

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "core/platform/process_handle.h"

namespace qm {

namespace {

namespace fs = std::filesystem;

std::optional<pid_t> pidOf(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    // Only all-digit names are processes: "1234" gives 1234, while "self" gives nullopt. The empty
    // check matters because find_first_not_of on an empty name returns npos and would otherwise
    // let it pass as pid 0.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
}

fs::path executableOf(const fs::path& procEntry) {
    std::error_code error;
    fs::path target = fs::read_symlink(procEntry / "exe", error);
    // An unreadable link yields an empty path, which otherInstances never matches.
    return error ? fs::path() : target;
}

// A handle on `pid` when, looked at through the handle, it still runs `executable` as `uid`; the
// snapshot may be older than a reuse of the pid.
std::optional<ProcessHandle> checkedHandle(pid_t pid, uid_t uid, const fs::path& executable) {
    auto handle = ProcessHandle::open(pid);
    const fs::path folder = "/proc/" + std::to_string(pid);
    struct stat info {};
    // The handle is opened before the checks and isAlive is asked last. If the held process is
    // still alive after the stat and exe reads, those reads were of it and not of a later process
    // that took the pid.
    if (!handle || ::stat(folder.c_str(), &info) != 0 || info.st_uid != uid ||
        executableOf(folder) != executable || !handle->isAlive()) {
        return std::nullopt;
    }
    return handle;
}

}  // namespace

std::vector<ProcessEntry> listProcesses() {
    std::vector<ProcessEntry> processes;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const auto pid = pidOf(entry);
        struct stat info {};
        if (!pid || ::stat(entry.path().c_str(), &info) != 0) {
            continue;
        }
        processes.push_back({*pid, info.st_uid, executableOf(entry.path())});
    }
    return processes;
}

std::vector<pid_t> otherInstances(const std::vector<ProcessEntry>& processes, pid_t self, uid_t uid,
                                  const fs::path& executable) {
    std::vector<pid_t> others;
    for (const ProcessEntry& process : processes) {
        // An empty `executable` matches nothing, so when this program's own path cannot be read,
        // no process is ended.
        if (process.pid != self && process.uid == uid && !executable.empty() &&
            process.executable == executable) {
            others.push_back(process.pid);
        }
    }
    return others;
}

std::size_t endOtherInstances(std::chrono::milliseconds grace) {
    const fs::path self = executableOf("/proc/self");
    const std::vector<pid_t> others = otherInstances(listProcesses(), ::getpid(), ::getuid(), self);
    std::vector<ProcessHandle> asked;
    for (pid_t pid : others) {
        auto handle = checkedHandle(pid, ::getuid(), self);
        if (handle && handle->signal(SIGTERM)) {
            asked.push_back(std::move(*handle));
        }
    }
    // One deadline serves every handle: time spent waiting on one shortens the wait left for the
    // next, so the whole wait stays near `grace` however many were asked.
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (const auto& handle : asked) {
        while (handle.isAlive() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return asked.size();
}

}  // namespace qm
