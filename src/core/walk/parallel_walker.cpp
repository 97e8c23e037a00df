#include "core/walk/parallel_walker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/platform/codepage.h"
#include "core/walk/folder_walkers.h"

namespace qm {

namespace {

std::atomic<bool> g_walkRunning{false};

constexpr std::size_t kFlushSize = 1 << 16;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Paths are UTF-8 in memory and GBK in the path file.
void appendStored(std::string& out, std::string_view utf8) {
    if (isAscii(utf8)) {
        out.append(utf8);
    } else {
        out.append(codepage::encode(utf8));
    }
}

// Holds the process-wide right to walk for as long as it lives.
class WalkGate {
public:
    WalkGate() : m_held(!g_walkRunning.exchange(true)) {}
    ~WalkGate() {
        if (m_held) {
            g_walkRunning.store(false);
        }
    }
    WalkGate(const WalkGate&) = delete;
    WalkGate& operator=(const WalkGate&) = delete;
    bool held() const { return m_held; }

private:
    bool m_held;
};

// The path file, written in large pieces by the workers under its own lock.
class PathFileWriter {
public:
    ~PathFileWriter() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Result<void> open(const std::filesystem::path& file) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        m_fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            return std::unexpected(
                errorFromErrno(errno, file.string(), "cannot create the path file"));
        }
        // Another program sharing the program folder (Quillmark and quillmark-cli) may be
        // walking into the same file: refuse rather than interleave. The lock goes with the
        // descriptor; volumes without locks are written all the same.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            return fail(
                ErrorCode::Busy,
                "another program is walking folders into this file; wait until it has ended",
                file.string());
        }
        if (::ftruncate(m_fd, 0) != 0) {
            return std::unexpected(
                errorFromErrno(errno, file.string(), "cannot empty the path file"));
        }
        m_file = file;
        return {};
    }
    void write(std::string& pending) {
        std::lock_guard lock(m_mutex);
        for (std::size_t done = 0; done < pending.size() && m_errno == 0;) {
            ssize_t n = ::write(m_fd, pending.data() + done, pending.size() - done);
            if (n < 0 && errno != EINTR) {
                m_errno = errno;
            } else if (n == 0) {
                m_errno = ENOSPC;  // the volume took nothing: retrying would spin for ever
            } else if (n > 0) {
                done += static_cast<std::size_t>(n);
            }
        }
        pending.clear();
    }
    Result<void> close() {
        int rc = ::close(m_fd);
        m_fd = -1;
        if (m_errno == 0 && rc != 0) {
            m_errno = errno;
        }
        if (m_errno != 0) {
            return std::unexpected(
                errorFromErrno(m_errno, m_file.string(), "cannot write the path file"));
        }
        return {};
    }

private:
    std::mutex m_mutex;
    std::filesystem::path m_file;
    int m_fd = -1;
    int m_errno = 0;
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
        m_wake.wait(lock, [&] { return m_stopped || m_queue.count() > 0 || m_busy == 0; });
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

    void queueSubfolders(const std::string& folder, const DirectoryListing& listing) {
        std::lock_guard lock(m_mutex);
        bool any = false;
        for (std::size_t i = 0; i < listing.size(); ++i) {
            if (listing.kind(i) == EntryKind::Folder) {
                // A push the queue cannot take loses that sub-tree, as the queue reports.
                any |= m_queue.pushText(folder + std::string(listing.name(i)) + '/');
            }
        }
        if (any) {
            m_wake.notify_all();
        }
    }

    void work(int index) {
        DirectoryListing listing;
        std::string pending, prefix;
        while (auto taken = take()) {
            const std::string& folder = *taken;
            if (m_reader.list(folder, listing).has_value()) {
                m_folders.fetch_add(1, std::memory_order_relaxed);
            }
            queueSubfolders(folder, listing);
            prefix.clear();
            appendStored(prefix, folder);
            std::uint64_t files = 0;
            for (std::size_t i = 0; i < listing.size(); ++i) {
                if (listing.kind(i) == EntryKind::File) {
                    pending.append(prefix);
                    appendStored(pending, listing.name(i));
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
            listing.reset();
            finishFolder();
        }
        m_out.write(pending);
        std::lock_guard lock(m_mutex);
        ++m_exited;
        m_finished.notify_all();
    }

    ItemQueue& m_queue;
    PathFileWriter& m_out;
    FolderVisitor* m_visitor;
    DirectoryReader& m_reader;
    const ParallelWalkControl& m_control;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    int m_busy = 0;
    int m_exited = 0;
    bool m_stopped = false;
    std::atomic<std::uint64_t> m_folders{0};
    std::atomic<std::uint64_t> m_files{0};
};

}  // namespace

ParallelWalker::ParallelWalker(std::filesystem::path pathFile, int workers)
    : m_pathFile(std::move(pathFile)), m_workers(workers < 1 ? 1 : workers) {}

bool ParallelWalker::walkRunning() {
    return g_walkRunning.load();
}

Result<WalkStats> ParallelWalker::WalkFilesParallel(const std::string& folder,
                                                    const ParallelWalkControl& control) {
    return walk(folder, nullptr, control);
}

Result<WalkStats> ParallelWalker::walk(const std::string& folder, FolderVisitor* visitor,
                                       const ParallelWalkControl& control) {
    WalkGate gate;
    if (!gate.held()) {
        return fail(ErrorCode::Busy, "another folder walk is running; wait until it has ended");
    }
    PathFileWriter out;
    if (auto opened = out.open(m_pathFile); !opened) {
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
