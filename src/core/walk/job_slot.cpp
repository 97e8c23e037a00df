#include "core/walk/job_slot.h"

#include <string>

#include "core/platform/log.h"

namespace qm {

namespace {

// Without its lock file no job can tell whether another one runs: none starts.
std::unexpected<Error> refusedLock(Error error) {
    error.message = "cannot lock the whole-disk jobs' lock file: " + error.message;
    return std::unexpected(std::move(error));
}

}  // namespace

JobSlot::Ticket::Ticket(Ticket&& other) noexcept
    : m_running(other.m_running), m_lock(std::move(other.m_lock)) {
    other.m_running = nullptr;
    other.m_lock.reset();
}

JobSlot::Ticket::~Ticket() {
    if (m_lock) {
        // The name is only for refusals; the close frees the lock whatever the truncate did.
        logIfFailed("emptying the whole-disk jobs' lock file", m_lock->truncate({}));
    }
    if (m_running != nullptr) {
        m_running->store(false);
    }
}

JobSlot::JobSlot(const std::filesystem::path& programFolder, FileIo& files)
    : m_files(files), m_diskJobLockFile(programFolder / "data" / ".disk-job.lock") {}

JobSlot::JobSlot(const std::filesystem::path& programFolder)
    : m_ownFiles(makeSystemFileIo()),
      m_files(*m_ownFiles),
      m_diskJobLockFile(programFolder / "data" / ".disk-job.lock") {}

Result<JobSlot::Ticket> JobSlot::enterWalk() {
    if (m_walkRunning.exchange(true)) {
        return fail(ErrorCode::Busy, "another folder walk is running; wait until it has ended");
    }
    return Ticket(m_walkRunning, std::nullopt);
}

Result<JobSlot::Ticket> JobSlot::enterDiskJob(std::string_view jobName) {
    // The lock file refuses a second job of this program as well as of another one.
    auto lock = m_files.openLocked(m_diskJobLockFile);
    if (!lock) {
        return refusedLock(lock.error());
    }
    if (lock->lock() == LockedFile::Lock::Unsupported) {
        return refusedLock(lock->lockError());
    }
    if (lock->lock() == LockedFile::Lock::HeldElsewhere) {
        std::string running = lock->head(255);
        std::string name = running.empty() ? "another job" : running;
        return fail(ErrorCode::Busy, "a whole-disk job is already running (" + name +
                                         "); start this one when it has finished");
    }
    // The name is only for the message of a refused job; the lock itself is held.
    logIfFailed("naming the job in the whole-disk jobs' lock file", lock->rewrite(jobName));
    m_diskJobRunning.store(true);
    return Ticket(m_diskJobRunning, std::move(*lock));
}

}  // namespace qm
