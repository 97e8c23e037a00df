// The one place that knows whether a folder walk or a whole-disk job is running. The program
// (the main window's shared state, the CLI's context) owns one slot and hands it to the walker
// and the jobs.
//
// Only one folder walk runs at a time, since every walk rewrites the one path file. Only one
// whole-disk job runs at a time across every Quillmark process of one program folder: the jobs
// share the drive list and rewrite records everywhere, so a lock file in the program folder's
// data folder (which names the running job for the refusal message) keeps the other programs
// out too. Thread-safe.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/platform/locked_file.h"

namespace qm {

class JobSlot {
public:
    // Held while the walk or job runs; leaving the scope frees the slot.
    class Ticket {
    public:
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&&) = delete;
        ~Ticket();

    private:
        friend class JobSlot;
        Ticket(std::atomic<bool>& running, std::optional<LockedFile> lock)
            : m_running(&running), m_lock(std::move(lock)) {}
        std::atomic<bool>* m_running;
        std::optional<LockedFile> m_lock;
    };

    // `files` opens the lock files (the walks' path file and the whole-disk jobs' lock file).
    JobSlot(const std::filesystem::path& programFolder, FileIo& files);
    // The same over the system's files.
    explicit JobSlot(const std::filesystem::path& programFolder);
    JobSlot(const JobSlot&) = delete;
    JobSlot& operator=(const JobSlot&) = delete;

    // Busy while another walk of this program runs.
    Result<Ticket> enterWalk();
    // Busy, naming the job that runs, while another whole-disk job of any program runs.
    Result<Ticket> enterDiskJob(std::string_view jobName);

    bool walkRunning() const { return m_walkRunning.load(); }
    bool diskJobRunning() const { return m_diskJobRunning.load(); }
    FileIo& files() { return m_files; }

private:
    std::unique_ptr<FileIo> m_ownFiles;  // only when no FileIo was given
    FileIo& m_files;
    std::filesystem::path m_diskJobLockFile;
    std::atomic<bool> m_walkRunning{false};
    std::atomic<bool> m_diskJobRunning{false};
};

}  // namespace qm
