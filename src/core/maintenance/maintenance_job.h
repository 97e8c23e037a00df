// What the whole-disk jobs share: the services they reach objects through, how they report
// progress lines (from worker threads), how they are stopped, and what they report at the end.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/walk/directory_reader.h"

namespace qm {

struct MaintenanceContext {
    StreamStore& streams;
    FileIo& files;
    DirectoryReader* reader = nullptr;  // nullptr: the real disk
    // Receives the wait-window lines ("…\r\n" included); called from worker threads.
    std::function<void(std::string_view)> appendText;
    std::stop_token stop;
    // Told of every object a job looks at and of every one it fails on, so a caller can show
    // how far the job is; called from worker threads.
    std::function<void(const std::string& object)> onVisit = {};
    std::function<void(const std::string& object)> onFailure = {};

    void visited(const std::string& object) const {
        if (onVisit) {
            onVisit(object);
        }
    }
};

struct ObjectFailure {
    std::string path;
    Error error;
};

struct JobReport {
    std::size_t objectsWritten = 0;
    std::vector<ObjectFailure> failures;
    bool stopped = false;
};

// A job report several workers add to.
class SharedJobReport {
public:
    explicit SharedJobReport(std::function<void(const std::string&)> onFailure = {})
        : m_onFailure(std::move(onFailure)) {}

    void written() {
        std::lock_guard lock(m_mutex);
        ++m_report.objectsWritten;
    }
    void failed(std::string path, Error error) {
        if (m_onFailure) {
            m_onFailure(path);
        }
        std::lock_guard lock(m_mutex);
        m_report.failures.push_back({std::move(path), std::move(error)});
    }
    void noteResult(const std::string& path, const Result<void>& result) {
        result ? written() : failed(path, result.error());
    }
    JobReport take(bool stopped) {
        std::lock_guard lock(m_mutex);
        m_report.stopped = stopped;
        return std::move(m_report);
    }

private:
    std::function<void(const std::string&)> m_onFailure;
    std::mutex m_mutex;
    JobReport m_report;
};

}  // namespace qm
