#include "core/search/tag_search.h"

#include "core/search/progress_throttle.h"
#include "core/search/record_reading.h"
#include "core/search/search_texts.h"
#include "core/walk/folder_walkers.h"

namespace qm {

namespace {

void addCounts(TagScanCounts& total, const TagScanCounts& part) {
    total.folders += part.folders;
    total.files += part.files;
    total.taggedFiles += part.taggedFiles;
    total.folderRecords += part.folderRecords;
}

template <typename T>
void moveAppend(std::vector<T>& to, std::vector<T>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Folder results without a file walk: the sub-folders at every depth, each desktop.ini read.
Result<void> scanFolderRecords(FileIo& files, const std::string& folder, const TagMatcher& matcher,
                               const SearchControl& control, std::vector<ResultRow>& rows,
                               TagSearchResult& result) {
    TagScanCounts& counts = result.counts;
    TextList folders;
    ProgressThrottle progress(control.progress);
    UnreadableFolders unreadable(control.reader);
    WalkContext context{&unreadable, [&] { progress.foldersFound(folders.size()); }, control.stop};
    FindSubfolders(withTrailingSeparator(folder), folders, true, true, context);
    auto skipped = unreadable.take();
    moveAppend(result.unreadable, skipped);
    counts.folders += folders.size();
    for (const auto& path : folders) {
        if (control.stop.stop_requested()) {
            break;
        }
        std::string record = search_detail::readFolderRecord(files, path);
        if (record.empty()) {
            continue;
        }
        counts.folderRecords++;
        if (matcher.matches(record)) {
            rows.push_back(folderRow(path, search_detail::tidyRecord(record), lastWriteTime(path)));
        }
    }
    progress.finish();
    if (control.stop.stop_requested()) {
        return fail(ErrorCode::Cancelled, "the search was stopped");
    }
    return {};
}

}  // namespace

Result<void> checkResultKinds(const ResultKinds& kinds) {
    if (!kinds.files && !kinds.folders) {
        return fail(ErrorCode::InvalidArgument, std::string(search_text::kNeitherKind));
    }
    return {};
}

Result<void> checkCurrentFolder(std::string_view currentFolder) {
    if (currentFolder.empty()) {
        return fail(ErrorCode::InvalidArgument, std::string(search_text::kChooseFolder));
    }
    if (currentFolder == search_text::kMyComputer) {
        return fail(ErrorCode::InvalidArgument, std::string(search_text::kMyComputerUnsupported));
    }
    return {};
}

Result<std::vector<std::string>> defaultSearchFolders(std::string_view value) {
    if (value.empty()) {
        return fail(ErrorCode::InvalidArgument, std::string(search_text::kNoDefaultPaths));
    }
    std::vector<std::string> folders;
    for (std::size_t start = 0; start <= value.size();) {
        std::size_t colon = value.find(':', start);
        std::string_view item = value.substr(
            start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        if (item.size() > 1 && item.ends_with('/')) {
            item.remove_suffix(1);
        }
        if (!item.empty()) {
            folders.emplace_back(item);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    if (folders.empty()) {
        return fail(ErrorCode::InvalidArgument, std::string(search_text::kNoDefaultPaths));
    }
    return folders;
}

Result<TagSearchResult> runTagSearch(ParallelWalker& walker, FileIo& files,
                                     const std::vector<std::string>& folders,
                                     const TagMatcher& matcher, const ResultKinds& kinds,
                                     const SearchControl& control) {
    TagSearchResult result;
    std::vector<ResultRow> folderRows;
    for (const auto& folder : folders) {
        if (kinds.files) {
            TagScanRequest request;
            request.fileMatcher = &matcher;
            request.folderMatcher = kinds.folders ? &matcher : nullptr;
            auto scanned = scanTags(walker, files, folder, request, control);
            if (!scanned) {
                return std::unexpected(scanned.error());
            }
            moveAppend(result.rows, scanned->fileRows);
            moveAppend(folderRows, scanned->folderRows);
            addCounts(result.counts, scanned->counts);
            moveAppend(result.unreadable, scanned->unreadable);
        } else if (kinds.folders) {
            auto scanned = scanFolderRecords(files, folder, matcher, control, folderRows, result);
            if (!scanned) {
                return std::unexpected(scanned.error());
            }
        }
    }
    moveAppend(result.rows, folderRows);
    sortNewestFirst(result.rows);
    return result;
}

Result<TagSearchResult> searchCurrentFolder(ParallelWalker& walker, FileIo& files,
                                            std::string_view currentFolder,
                                            const TagMatcher& matcher, const ResultKinds& kinds,
                                            const SearchControl& control) {
    if (auto ok = checkCurrentFolder(currentFolder); !ok) {
        return std::unexpected(ok.error());
    }
    return runTagSearch(walker, files, {std::string(currentFolder)}, matcher, kinds, control);
}

Result<TagSearchResult> searchDefaultPaths(ParallelWalker& walker, FileIo& files,
                                           std::string_view configValue, const TagMatcher& matcher,
                                           const ResultKinds& kinds, const SearchControl& control) {
    auto folders = defaultSearchFolders(configValue);
    if (!folders) {
        return std::unexpected(folders.error());
    }
    return runTagSearch(walker, files, *folders, matcher, kinds, control);
}

}  // namespace qm
