// Ending the other running copies of this program before the command-line search takes over:
// only processes of the same user whose executable is this program's own file, asked to close
// (SIGTERM) and given time to do so. Names are never compared, so another program that happens
// to share the name, or another user's copy, is left alone.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <vector>

namespace qm {

struct ProcessEntry {
    pid_t pid = 0;
    uid_t uid = 0;
    std::filesystem::path executable;  // empty when it cannot be read
};

// The processes this user may see, from /proc.
std::vector<ProcessEntry> listProcesses();

// Among `processes`, those that run `executable` as user `uid`, other than `self`.
std::vector<pid_t> otherInstances(const std::vector<ProcessEntry>& processes, pid_t self, uid_t uid,
                                  const std::filesystem::path& executable);

// Asks each other instance of the running executable to close and waits up to `grace` for all
// of them to be gone. Returns how many were asked.
std::size_t endOtherInstances(std::chrono::milliseconds grace);

}  // namespace qm
