#include "core/search/tag_scan.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "core/platform/codepage.h"
#include "core/platform/file_status.h"
#include "core/platform/folder_stream_reader.h"
#include "core/search/record_reading.h"
#include "core/walk/folder_walkers.h"
#include "core/walk/read_order.h"
#include "core/walk/read_pool.h"

namespace qm {

namespace {

// Tasks of at most this many files, so the readers share a large folder between them.
constexpr std::size_t kFilesPerTask = 1024;

class TagScanVisitor;

// The reads of one folder's files, or of one stretch of a large folder's, made on a reader after
// the walker has moved on.
struct FolderReads final : ReadTask {
    FolderReads(TagScanVisitor& scan, std::shared_ptr<const OpenFolder> open,
                std::string_view folder, std::optional<DeviceId> device)
        : scan(scan), open(std::move(open)), folder(folder), device(device) {}
    std::size_t run(int reader) override;

    void addFile(std::string_view name) {
        names.append(name);
        names.push_back('\0');
        ++files;
    }

    TagScanVisitor& scan;
    std::shared_ptr<const OpenFolder> open;
    std::string folder;  // with its trailing "/"
    std::optional<DeviceId> device;
    std::string names;  // the files to read, each NUL-terminated, in read order
    std::size_t files = 0;
    bool folderRecord = false;  // the folder's own desktop.ini
    std::vector<std::string> linkedFolders;
};

class TagScanVisitor final : public FolderVisitor {
public:
    TagScanVisitor(FileIo& files, const TagScanRequest& request, const SearchControl& control,
                   std::string startFolder, int walkers)
        : m_files(files),
          m_request(request),
          m_control(control),
          m_start(std::move(startFolder)),
          m_forms(control.streamReadFault),
          m_reads(control.stop) {
        // The pool's readers, then the walkers, which read a task themselves when the queue is
        // full.
        const int states = m_reads.readers() + walkers;
        m_workers.reserve(static_cast<std::size_t>(states));
        for (int i = 0; i < states; ++i) {
            m_workers.emplace_back(m_forms);
        }
    }

    void visitFolder(int walker, std::string_view folder,
                     const DirectoryListing& listing) override {
        m_folders.fetch_add(1, std::memory_order_relaxed);
        const int caller = m_reads.readers() + walker;
        if (m_reads.cacheAnswers()) {
            readListedFolder(caller, folder, listing);
        } else {
            queueReads(caller, folder, listing);
        }
    }

    // While the cache answers, the walker reads the folder's records itself, straight from its
    // listing: nothing is copied and no other thread is woken.
    void readListedFolder(int worker, std::string_view folder, const DirectoryListing& listing) {
        const auto start = std::chrono::steady_clock::now();
        Worker& state = m_workers[static_cast<std::size_t>(worker)];
        const int fd = listing.fd();
        state.folder.assign(folder);
        state.streams.enterFolder(fd, state.folder, knownDevice(listing));
        std::size_t reads = 0;
        bool hasDesktopIni = false;
        for (std::uint32_t i : filesInReadOrder(listing, m_control.inodeOrderFrom)) {
            const std::string_view name = listing.name(i);
            hasDesktopIni = hasDesktopIni || name == search_detail::kDesktopIni;
            readFile(state, fd, state.folder, name.data());
            ++reads;
        }
        if (m_request.folderMatcher != nullptr) {
            if (hasDesktopIni && folder != m_start) {
                testFolder(state, withoutTrailingSeparator(state.folder), fd);
                ++reads;
            }
            for (std::size_t i = 0; i < listing.size(); ++i) {
                if (listing.kind(i) == EntryKind::LinkedFolder) {
                    testFolder(state, state.folder + std::string(listing.name(i)), -1);
                    ++reads;
                }
            }
        }
        m_reads.noteReads(std::chrono::steady_clock::now() - start, reads);
    }

    // Hands the folder's reads to the pool: the walker goes on listing while they wait for the
    // disk.
    void queueReads(int caller, std::string_view folder, const DirectoryListing& listing) {
        auto open = std::make_shared<const OpenFolder>(listing);
        const auto device = knownDevice(listing);
        auto task = std::make_unique<FolderReads>(*this, open, folder, device);
        bool hasDesktopIni = false;
        for (std::uint32_t i : filesInReadOrder(listing, m_control.inodeOrderFrom)) {
            const std::string_view name = listing.name(i);
            hasDesktopIni = hasDesktopIni || name == search_detail::kDesktopIni;
            task->addFile(name);
            if (task->files == kFilesPerTask) {
                m_reads.submit(
                    std::exchange(task, std::make_unique<FolderReads>(*this, open, folder, device)),
                    caller);
            }
        }
        if (m_request.folderMatcher != nullptr) {
            task->folderRecord = hasDesktopIni && folder != m_start;
            for (std::size_t i = 0; i < listing.size(); ++i) {
                // Listed as a folder but never walked into: its own record still counts.
                if (listing.kind(i) == EntryKind::LinkedFolder) {
                    task->linkedFolders.emplace_back(listing.name(i));
                }
            }
        }
        if (task->files > 0 || task->folderRecord || !task->linkedFolders.empty()) {
            m_reads.submit(std::move(task), caller);
        }
    }

    std::size_t readFolder(int reader, const FolderReads& task) {
        Worker& state = m_workers[static_cast<std::size_t>(reader)];
        const int fd = task.open->fd();
        state.streams.enterFolder(fd, task.folder, task.device);
        const char* name = task.names.data();
        for (std::size_t i = 0; i < task.files; ++i) {
            readFile(state, fd, task.folder, name);
            name += std::char_traits<char>::length(name) + 1;
        }
        if (task.folderRecord) {
            testFolder(state, withoutTrailingSeparator(task.folder), fd);
        }
        for (const auto& linked : task.linkedFolders) {
            testFolder(state, task.folder + linked, -1);
        }
        return task.files + (task.folderRecord ? 1 : 0) + task.linkedFolders.size();
    }

    // Waits for the reads still queued; before collect().
    void finishReads() { m_reads.finish(); }

    TagScanResult collect() {
        TagScanResult result;
        result.counts.folders = m_folders.load();
        for (auto& state : m_workers) {
            result.counts.files += state.counts.files;
            result.counts.taggedFiles += state.counts.taggedFiles;
            result.counts.folderRecords += state.counts.folderRecords;
            moveAppend(result.taggedFiles, state.tagged);
            moveAppend(result.fileRows, state.fileRows);
            moveAppend(result.folderRows, state.folderRows);
            moveAppend(result.unreadable, state.unreadable);
        }
        return result;
    }

private:
    struct Worker {
        explicit Worker(StreamFormCache& forms) : streams(forms) {}
        FolderStreamReader streams;
        std::string folder;  // the folder read inline, with its trailing "/"
        std::string path;
        std::string stored;
        TextList tagged;
        std::vector<ResultRow> fileRows;
        std::vector<ResultRow> folderRows;
        TagScanCounts counts;
        std::vector<UnreadableFolder> unreadable;  // records the system refused to read
    };

    template <typename T>
    static void moveAppend(std::vector<T>& to, std::vector<T>& from) {
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
        from.clear();
    }

    static std::optional<DeviceId> knownDevice(const DirectoryListing& listing) {
        return listing.id().known() ? std::optional<DeviceId>(listing.id().device) : std::nullopt;
    }

    void readFile(Worker& state, int folderFd, const std::string& folder, const char* name) {
        state.counts.files++;
        state.path.assign(folder).append(name);
        testFile(state, folderFd, name);
    }

    // The stored record, valid until the worker's next read; nothing when there is none.
    std::optional<std::string_view> readTagStream(Worker& state, int folderFd, const char* name) {
        if (m_control.streams != nullptr) {
            auto value = m_control.streams->read(state.path, search_detail::kTagStream);
            if (!value && value.error().code != ErrorCode::NotFound &&
                value.error().code != ErrorCode::NoStreams) {
                state.unreadable.push_back({state.path, value.error()});
            }
            state.stored = value ? std::move(*value) : std::string();
            return state.stored.empty() ? std::nullopt
                                        : std::optional<std::string_view>(state.stored);
        }
        auto value = state.streams.read(folderFd, name, state.path, search_detail::kTagStream);
        if (!value) {
            if (auto error = state.streams.takeError()) {
                state.unreadable.push_back({state.path, std::move(*error)});
            }
        }
        return value;
    }

    void testFile(Worker& state, int folderFd, const char* name) {
        const auto stored = readTagStream(state, folderFd, name);
        if (!stored) {
            return;
        }
        state.counts.taggedFiles++;
        if (m_request.collectTagged) {
            state.tagged.push_back(state.path);
        }
        if (m_request.fileMatcher == nullptr) {
            return;
        }
        std::string record = codepage::decode(*stored);
        if (m_request.fileMatcher->matches(record)) {
            state.fileRows.push_back(fileRow(state.path, search_detail::tidyRecord(record),
                                             entryModifiedTime(folderFd, name, state.path)));
        }
    }

    void testFolder(Worker& state, const std::string& folder, int folderFd) {
        std::string record = search_detail::readFolderRecord(m_files, folder);
        if (record.empty()) {
            return;
        }
        state.counts.folderRecords++;
        if (m_request.folderMatcher->matches(record)) {
            state.folderRows.push_back(folderRow(folder, search_detail::tidyRecord(record),
                                                 folderModifiedTime(folderFd, folder)));
        }
    }

    FileIo& m_files;
    const TagScanRequest& m_request;
    const SearchControl& m_control;
    std::string m_start;
    StreamFormCache m_forms;        // for this search only: a remounted volume is asked again
    std::vector<Worker> m_workers;  // one per reader, then one per walker
    std::atomic<std::uint64_t> m_folders{0};
    ReadPool m_reads;  // last: its readers end before the state they use goes
};

std::size_t FolderReads::run(int reader) {
    return scan.readFolder(reader, *this);
}

}  // namespace

Result<TagScanResult> scanTags(ParallelWalker& walker, FileIo& files, const std::string& folder,
                               const TagScanRequest& request, const SearchControl& control) {
    const std::string start = folder.empty() ? std::string() : withTrailingSeparator(folder);
    TagScanVisitor visitor(files, request, control, start, walker.workers());
    UnreadableFolders unreadable(control.reader);
    ParallelWalkControl walkControl{control.stop, control.progress, &unreadable};
    auto walked = walker.walk(folder, &visitor, walkControl);
    visitor.finishReads();
    if (!walked) {
        return std::unexpected(walked.error());
    }
    TagScanResult result = visitor.collect();
    for (auto& folderSkipped : unreadable.take()) {
        result.unreadable.push_back(std::move(folderSkipped));
    }
    return result;
}

}  // namespace qm
