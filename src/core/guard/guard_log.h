// The guard's log, data/guard.log in the program folder: one line per restore (time, path, the
// record now stored, where it came from) and one per notice, kept to 1 MiB by rotation.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "core/guard/object_guard.h"

namespace qm::guard {

inline constexpr std::uint64_t kGuardLogLimit = 1024 * 1024;

std::filesystem::path guardLogPath(const std::filesystem::path& programFolder);

// "TIME<TAB>PATH<TAB>RECORD<TAB>SOURCE", fields escaped as the command line escapes them; a
// refused repair has "failed: REASON" in place of the record.
std::string outcomeLine(const GuardOutcome& outcome, std::time_t when);
// "TIME<TAB>TEXT".
std::string noticeLine(const std::string& text, std::time_t when);

class GuardLog {
public:
    explicit GuardLog(std::filesystem::path file) : m_file(std::move(file)) {}

    // A line that cannot be written is reported once on the error log; the guard goes on.
    void write(const std::string& line);

private:
    std::filesystem::path m_file;
    bool m_failed = false;
};

}  // namespace qm::guard
