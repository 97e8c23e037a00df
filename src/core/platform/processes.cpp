/*
 * Finds and ends other processes of this user whose executable has our file name, compared without
 * regard to ASCII case. endOtherInstances snapshots /proc with listProcesses, filters the snapshot
 * with sameProgramProcesses and reopens each pid through checkedHandle before sending SIGTERM. It
 * polls every 20 ms until all are gone or the grace period runs out, then sends SIGKILL to any
 * still alive.
 */
#include "core/platform/processes.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "core/platform/process_handle.h"
#include "core/platform/profile.h"

namespace qm {

namespace {

constexpr std::string_view kDeletedSuffix = " (deleted)";

bool parsePid(const std::string& name, pid_t& pid) {
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The whole name must be a positive number: "1234" passes, while "self", "12a" and "0" do not.
    return ec == std::errc() && end == name.data() + name.size() && pid > 0;
}

// The executable of a process; a binary replaced since it started reads " (deleted)" at the end.
std::filesystem::path executableOf(const std::filesystem::path& processFolder) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(processFolder / "exe", ec);
    if (ec) {
        return {};
    }
    std::string text = target.string();
    // Stripping the suffix keeps a process whose binary was replaced while it ran matching by
    // name: "/usr/bin/x (deleted)" reads as "/usr/bin/x".
    if (text.ends_with(kDeletedSuffix)) {
        text.resize(text.size() - kDeletedSuffix.size());
    }
    return text;
}

// The process that has `pid` now, taken by a handle and then checked: the check reads the process
// the handle holds, so a pid reused after the snapshot is never taken for ours.
std::optional<ProcessHandle> checkedHandle(pid_t pid, uid_t uid, std::string_view executableName) {
    auto handle = ProcessHandle::open(pid);
    if (!handle) {
        return std::nullopt;
    }
    std::filesystem::path folder = "/proc/" + std::to_string(pid);
    struct stat st {};
    // The handle is taken before the checks and isAlive comes after them, so the uid and
    // executable that were read belong to the process the handle holds, not to one that took the
    // pid during the reads.
    if (::stat(folder.c_str(), &st) != 0 || st.st_uid != uid ||
        !equalsIgnoringAsciiCase(executableOf(folder).filename().string(), executableName) ||
        !handle->isAlive()) {
        return std::nullopt;
    }
    return handle;
}

}  // namespace

std::vector<ProcessInfo> listProcesses(const std::filesystem::path& procRoot) {
    std::vector<ProcessInfo> result;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(procRoot, ec)) {
        ProcessInfo info;
        struct stat st {};
        if (!parsePid(entry.path().filename().string(), info.pid) ||
            ::stat(entry.path().c_str(), &st) != 0) {
            continue;
        }
        info.uid = st.st_uid;
        info.executable = executableOf(entry.path());
        // Processes whose executable cannot be read are left out, so they are never considered for
        // ending.
        if (!info.executable.empty()) {
            result.push_back(std::move(info));
        }
    }
    return result;
}

std::vector<pid_t> sameProgramProcesses(const std::vector<ProcessInfo>& processes, pid_t self,
                                        uid_t uid, std::string_view executableName) {
    std::vector<pid_t> result;
    for (const auto& p : processes) {
        if (p.pid != self && p.uid == uid &&
            equalsIgnoringAsciiCase(p.executable.filename().string(), executableName)) {
            result.push_back(p.pid);
        }
    }
    return result;
}

std::vector<pid_t> endOtherInstances(std::string_view executableName,
                                     std::chrono::milliseconds grace) {
    auto others = sameProgramProcesses(listProcesses(), ::getpid(), ::getuid(), executableName);
    std::vector<ProcessHandle> asked;
    for (pid_t pid : others) {
        auto handle = checkedHandle(pid, ::getuid(), executableName);
        if (handle && handle->signal(SIGTERM)) {
            asked.push_back(std::move(*handle));
        }
    }
    auto deadline = std::chrono::steady_clock::now() + grace;
    auto stillThere = [&] {
        return std::ranges::any_of(asked, [](const auto& h) { return h.isAlive(); });
    };
    // The wait ends once every signalled process has gone, or at the deadline.
    while (stillThere() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<pid_t> ended;
    for (const auto& handle : asked) {
        if (handle.isAlive()) {
            // The result of SIGKILL is not checked, and every signalled pid is in the returned
            // list whether SIGTERM or SIGKILL ended it.
            handle.signal(SIGKILL);
        }
        ended.push_back(handle.pid());
    }
    return ended;
}

}  // namespace qm
