#include "core/platform/processes.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <thread>

#include "core/platform/profile.h"

namespace qm {

namespace {

constexpr std::string_view kDeletedSuffix = " (deleted)";

bool parsePid(const std::string& name, pid_t& pid) {
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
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
    if (text.ends_with(kDeletedSuffix)) {
        text.resize(text.size() - kDeletedSuffix.size());
    }
    return text;
}

bool isAlive(pid_t pid) {
    if (::kill(pid, 0) != 0) {
        return false;
    }
    // A child that has ended but was not reaped yet still answers kill(0).
    std::string state;
    if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
        char buffer[512] = {};
        size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
        std::fclose(f);
        std::string_view text(buffer, n);
        auto close = text.rfind(')');
        if (close != std::string_view::npos && close + 2 < text.size()) {
            return text[close + 2] != 'Z';
        }
    }
    return true;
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
    std::vector<pid_t> asked;
    for (pid_t pid : others) {
        if (::kill(pid, SIGTERM) == 0) {
            asked.push_back(pid);
        }
    }
    auto deadline = std::chrono::steady_clock::now() + grace;
    auto stillThere = [&] { return std::ranges::any_of(asked, isAlive); };
    while (stillThere() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (pid_t pid : asked) {
        if (isAlive(pid)) {
            ::kill(pid, SIGKILL);
        }
    }
    return asked;
}

}  // namespace qm
