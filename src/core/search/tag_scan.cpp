#include "core/search/tag_scan.h"

#include <optional>

#include "core/platform/codepage.h"
#include "core/platform/file_status.h"
#include "core/platform/folder_stream_reader.h"
#include "core/search/record_reading.h"
#include "core/walk/folder_walkers.h"

namespace qm {

namespace {

class TagScanVisitor final : public FolderVisitor {
public:
    TagScanVisitor(FileIo& files, const TagScanRequest& request, const SearchControl& control,
                   std::string startFolder, int workers)
        : m_files(files),
          m_request(request),
          m_control(control),
          m_start(std::move(startFolder)),
          m_forms(control.streamReadFault) {
        m_workers.reserve(static_cast<std::size_t>(workers));
        for (int i = 0; i < workers; ++i) {
            m_workers.emplace_back(m_forms);
        }
    }

    void visitFolder(int worker, std::string_view folder,
                     const DirectoryListing& listing) override {
        Worker& state = m_workers[static_cast<std::size_t>(worker)];
        const std::string folderPath(folder);
        state.counts.folders++;
        state.streams.enterFolder(listing.fd(), folderPath);
        const bool below = folderPath != m_start;
        for (std::size_t i = 0; i < listing.size(); ++i) {
            const std::string_view name = listing.name(i);
            if (listing.kind(i) == EntryKind::File) {
                state.counts.files++;
                state.path.assign(folderPath).append(name);
                testFile(state, listing.fd(), name.data());
                if (below && m_request.folderMatcher != nullptr &&
                    name == search_detail::kDesktopIni) {
                    testFolder(state, withoutTrailingSeparator(folderPath), listing.fd());
                }
            } else if (listing.kind(i) == EntryKind::LinkedFolder &&
                       m_request.folderMatcher != nullptr) {
                // Listed as a folder but never walked into: its own record still counts.
                testFolder(state, folderPath + std::string(name), -1);
            }
        }
    }

    TagScanResult collect() {
        TagScanResult result;
        for (auto& state : m_workers) {
            result.counts.folders += state.counts.folders;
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
    StreamFormCache m_forms;  // for this search only: a remounted volume is asked again
    std::vector<Worker> m_workers;
};

}  // namespace

Result<TagScanResult> scanTags(ParallelWalker& walker, FileIo& files, const std::string& folder,
                               const TagScanRequest& request, const SearchControl& control) {
    const std::string start = folder.empty() ? std::string() : withTrailingSeparator(folder);
    TagScanVisitor visitor(files, request, control, start, walker.workers());
    UnreadableFolders unreadable(control.reader);
    ParallelWalkControl walkControl{control.stop, control.progress, &unreadable};
    auto walked = walker.walk(folder, &visitor, walkControl);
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
