/*
 * Formats guard log lines, each a local timestamp followed by tab-separated fields with the text
 * fields escaped, and appends them to a file rotated at kGuardLogLimit. A failed append is
 * reported once per GuardLog.
 */
#include "core/guard/guard_log.h"

#include "core/platform/log.h"
#include "core/platform/rotating_log_file.h"
#include "core/store/text_field.h"

namespace qm::guard {

namespace {

std::string timeText(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

std::filesystem::path guardLogPath(const std::filesystem::path& programFolder) {
    return programFolder / "data" / "guard.log";
}

std::string outcomeLine(const GuardOutcome& outcome, std::time_t when) {
    const std::string what = outcome.error ? "failed: " + outcome.error->message : outcome.record;
    return timeText(when) + "\t" + textField(outcome.object.string()) + "\t" + textField(what) +
           "\t" + outcome.source;
}

std::string noticeLine(const std::string& text, std::time_t when) {
    return timeText(when) + "\t" + textField(text);
}

void GuardLog::write(const std::string& line) {
    auto written = appendRotating(m_file, line, kGuardLogLimit);
    // m_failed keeps one broken file from putting a line on the error log for every event; later
    // failures pass without a word.
    if (!written && !m_failed) {
        m_failed = true;
        logError("guard log", written.error());
    }
}

}  // namespace qm::guard
