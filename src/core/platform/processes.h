// The process snapshot a program uses to keep a single instance per user: the processes of this
// machine with their owner and executable, read from /proc, and the polite ending of the ones
// running the same executable.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/error.h"

namespace qm {

struct ProcessInfo {
    pid_t pid = 0;
    uid_t uid = 0;
    std::filesystem::path executable;  // empty when the system does not tell us
};

// Every process below `procRoot` whose executable can be read (other users' processes usually
// cannot be, and are of no concern to the caller anyway).
std::vector<ProcessInfo> listProcesses(const std::filesystem::path& procRoot = "/proc");

// The processes of `uid` other than `self` whose executable file name equals `executableName`,
// ASCII letters compared without regard to case.
std::vector<pid_t> sameProgramProcesses(const std::vector<ProcessInfo>& processes, pid_t self,
                                        uid_t uid, std::string_view executableName);

// Sends SIGTERM to every other process of this user running an executable named like ours, waits
// up to `grace` for them to leave and sends SIGKILL to those still there. Returns the pids ended.
std::vector<pid_t> endOtherInstances(std::string_view executableName,
                                     std::chrono::milliseconds grace = std::chrono::seconds(2));

}  // namespace qm
