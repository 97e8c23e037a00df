#include "core/walk/parallel_walker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/platform/codepage.h"
#include "core/platform/locked_file.h"
#include "core/walk/folder_walkers.h"
#include "core/walk/pseudo_filesystems.h"
#include "core/walk/visited_folders.h"

namespace qm {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// The path file, written in large pieces by the workers under its own lock into a temporary that
// replaces it at the end: a walk that fails (a full volume) or is killed leaves the old one whole.
class PathFileWriter {
public:
    Result<void> open(FileIo& files, const std::filesystem::path& file) {
        auto opened = files.openLocked(file);
        if (!opened) {
            Error error = opened.error();
            error.message = "cannot create the path file: " + error.message;
            return std::unexpected(std::move(error));
        }
        // Another program sharing the program folder (Quillmark and quillmark-cli) may be
        // walking into the same file: refuse rather than interleave. Volumes without locks are
        // written all the same.
        if (opened->lock() == LockedFile::Lock::HeldElsewhere) {
            return fail(
                ErrorCode::Busy,
                "another program is walking folders into this file; wait until it has ended",
                file.string());
        }
        m_lock.emplace(std::move(*opened));
        auto writer = files.openAtomic(file, Durability::Scratch);
        if (!writer) {
            return std::unexpected(described(writer.error()));
        }
        m_writer = std::move(*writer);
        return {};
    }
    void write(std::string& pending) {
        std::lock_guard lock(m_mutex);
        if (!m_error && !pending.empty()) {
            if (auto written = m_writer->append(pending); !written) {
                m_error = written.error();  // commit() reports it
            }
        }
        pending.clear();
    }
    // Puts the new path file in place, then lets go of the lock.
    Result<void> close() {
        auto committed = m_writer->commit();
        m_writer.reset();
        auto released = m_lock->close(kWriteFailure);
        return committed ? released : committed;
    }

private:
    static constexpr std::string_view kWriteFailure = "cannot write the path file";
    static Error described(Error error) {
        error.message = std::string(kWriteFailure) + ": " + error.message;
        return error;
    }
    std::mutex m_mutex;
    std::optional<LockedFile> m_lock;
    std::unique_ptr<AtomicFileWriter> m_writer;
    std::optional<Error> m_error;
};

// One walk: the workers, the count of busy workers and the coordination between them.
class WalkRun {
public:
    WalkRun(ItemQueue& queue, PathFileWriter& out, FolderVisitor* visitor,
            const ParallelWalkControl& control)
        : m_queue(queue),
          m_out(out),
          m_visitor(visitor),
          m_reader(control.reader != nullptr ? *control.reader : systemDirectoryReader()),
          m_control(control) {}

    bool run(const std::string& start, int workers) {
        m_queue.pushText(start);
        std::stop_callback onStop(m_control.stop, [this] {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
            m_wake.notify_all();
        });
        std::vector<std::jthread> threads;
        for (int i = 0; i < workers; ++i) {
            threads.emplace_back([this, i] { work(i); });
        }
        // Progress about every 100 ms, and once more when the workers are done.
        for (bool done = false; !done;) {
            {
                std::unique_lock lock(m_mutex);
                done = m_finished.wait_for(lock, kProgressInterval,
                                           [&] { return m_exited == workers; });
            }
            reportProgress();
        }
        threads.clear();
        while (m_queue.count() > 0) {  // left over by a stopped walk: the queue starts empty
            (void)m_queue.popText();
        }
        return !m_stopped;
    }

    WalkStats stats() const { return WalkStats{m_folders.load(), m_files.load()}; }

private:
    void reportProgress() {
        if (m_control.progress) {
            m_control.progress(stats());
        }
    }

    // Takes the next folder, or nothing when the walk is over for this worker: nothing is
    // queued and no busy worker can queue more, or the walk was stopped.
    std::optional<std::string> take() {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_wake.wait(lock, [&] { return m_stopped || m_queue.count() > 0 || m_busy == 0; });
        --m_waiting;
        if (m_stopped) {
            return std::nullopt;
        }
        auto next = m_queue.popText();
        if (next) {
            ++m_busy;
        }
        return next;
    }

    void finishFolder() {
        std::lock_guard lock(m_mutex);
        if (--m_busy == 0 && m_queue.count() == 0) {
            m_wake.notify_all();
        }
    }

    // Whether the walk reads the folder it has just listed: each folder once, whatever path
    // reached it (a bind mount), and no pseudo filesystem below the start. Asked here, of the
    // folder itself, rather than of its parent's entry: the parent's worker then lists on
    // without looking at each sub-folder, and on a cold cache the look is a disk read that the
    // open of the folder makes anyway, on whichever worker takes it.
    bool enters(const std::string& folder, const DirectoryListing& listing) {
        if (!m_startEntered.exchange(true)) {
            m_pseudo.walkStartedAt(listing.id());
            m_visited.enter(listing);
            return true;
        }
        return !m_pseudo.leavesOut(folder, listing.id()) && m_visited.enter(listing);
    }

    // Queues the folder's sub-folders but the last one, which it returns for the caller to walk
    // next. A worker that goes on down its own branch finds that branch's folders and their
    // entries still in the processor's caches; one that takes the oldest folder of the queue
    // every time looks up paths from all over the tree, a few percent slower on a warm cache.
    std::optional<std::string> queueSubfolders(const std::string& folder,
                                               const DirectoryListing& listing) {
        std::size_t kept = listing.size();
        for (std::size_t i = listing.size(); i-- > 0;) {
            if (listing.kind(i) == EntryKind::Folder) {
                kept = i;
                break;
            }
        }
        if (kept == listing.size()) {
            return std::nullopt;
        }
        std::lock_guard lock(m_mutex);
        int pushed = 0;
        std::string& path = m_subfolderPath;  // under m_mutex: one buffer for every push
        for (std::size_t i = 0; i < kept; ++i) {
            if (listing.kind(i) == EntryKind::Folder) {
                path.assign(folder).append(listing.name(i)).push_back('/');
                // A push the queue cannot take loses that sub-tree, as the queue reports.
                pushed += m_queue.pushText(path) ? 1 : 0;
            }
        }
        // One waiting worker per new folder: waking them all for one folder lets all but one go
        // back to sleep, which costs a walk of many small folders more than the listing itself.
        for (int i = 0; i < std::min(pushed, m_waiting); ++i) {
            m_wake.notify_one();
        }
        return std::string(folder).append(listing.name(kept)).append(1, '/');
    }

    void work(int index) {
        DirectoryListing listing;
        listing.setNamesSubfolders(false);  // enters() names each folder once it is open
        std::string pending, prefix;
        std::optional<std::string> next = take();
        while (next) {
            const std::string folder = std::move(*next);
            next = walkFolder(index, folder, listing, pending, prefix);
            listing.reset();
            // The worker stays busy while it goes on down its branch.
            if (!next || m_control.stop.stop_requested()) {
                finishFolder();
                next = take();
            }
        }
        m_out.write(pending);
        std::lock_guard lock(m_mutex);
        ++m_exited;
        m_finished.notify_all();
    }

    // Lists `folder`, queues its sub-folders, adds its files to the path file and hands it to
    // the visitor; returns the sub-folder to walk next, if any.
    std::optional<std::string> walkFolder(int index, const std::string& folder,
                                          DirectoryListing& listing, std::string& pending,
                                          std::string& prefix) {
        const bool listed = m_reader.list(folder, listing).has_value();
        if (!enters(folder, listing)) {
            return std::nullopt;
        }
        if (listed) {
            m_folders.fetch_add(1, std::memory_order_relaxed);
        }
        auto next = queueSubfolders(folder, listing);
        // Paths are UTF-8 in memory and GBK in the path file.
        prefix.clear();
        codepage::encodeAppend(prefix, folder);
        std::uint64_t files = 0;
        for (std::size_t i = 0; i < listing.size(); ++i) {
            if (listing.kind(i) == EntryKind::File) {
                pending.append(prefix);
                codepage::encodeAppend(pending, listing.name(i));
                pending.append("\r\n");
                ++files;
            }
        }
        m_files.fetch_add(files, std::memory_order_relaxed);
        if (pending.size() >= kFlushSize) {
            m_out.write(pending);
        }
        if (m_visitor != nullptr) {
            m_visitor->visitFolder(index, folder, listing);
        }
        return next;
    }

    ItemQueue& m_queue;
    PathFileWriter& m_out;
    FolderVisitor* m_visitor;
    DirectoryReader& m_reader;
    const ParallelWalkControl& m_control;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::string m_subfolderPath;
    int m_busy = 0;
    int m_waiting = 0;  // workers waiting in take()
    int m_exited = 0;
    bool m_stopped = false;
    std::atomic<std::uint64_t> m_folders{0};
    std::atomic<std::uint64_t> m_files{0};
    VisitedFolders m_visited;
    PseudoFilesystemDevices m_pseudo;
    std::atomic<bool> m_startEntered{false};
};

}  // namespace

ParallelWalker::ParallelWalker(JobSlot& slot, std::filesystem::path pathFile, int workers)
    : m_slot(slot), m_pathFile(std::move(pathFile)), m_workers(workers < 1 ? 1 : workers) {}

Result<WalkStats> ParallelWalker::WalkFilesParallel(const std::string& folder,
                                                    const ParallelWalkControl& control) {
    return walk(folder, nullptr, control);
}

Result<WalkStats> ParallelWalker::walk(const std::string& folder, FolderVisitor* visitor,
                                       const ParallelWalkControl& control) {
    auto ticket = m_slot.enterWalk();
    if (!ticket) {
        return std::unexpected(ticket.error());
    }
    PathFileWriter out;
    if (auto opened = out.open(control.files ? *control.files : m_slot.files(), m_pathFile);
        !opened) {
        return std::unexpected(opened.error());
    }
    WalkStats stats;
    bool completed = true;
    if (!folder.empty()) {
        WalkRun run(m_workQueue, out, visitor, control);
        completed = run.run(withTrailingSeparator(folder), m_workers);
        stats = run.stats();
    } else if (control.progress) {
        control.progress(stats);
    }
    if (auto closed = out.close(); !closed) {
        return std::unexpected(closed.error());
    }
    if (!completed) {
        return fail(ErrorCode::Cancelled, "the folder walk was stopped");
    }
    return stats;
}

}  // namespace qm
