/*
 * Runs the memo search: walks every file below the current folder in pre-order and reads its memo
 * stream, then reads the stored desktop.ini memo of each direct sub-folder, and keeps a row for
 * each memo that contains the keyword. Progress is counted per file and per sub-folder through a
 * throttle. Objects with paths that are too long, and memos that cannot be read, are gathered in a
 * local list. A stop request discards the rows and answers Cancelled; otherwise both lists of
 * skipped objects are handed out and the rows are sorted newest first.
 */
#include "core/search/memo_search.h"

#include "core/search/progress_throttle.h"
#include "core/search/record_reading.h"
#include "core/search/search_texts.h"
#include "core/search/tag_matcher.h"
#include "core/store/store_names.h"
#include "core/store/tag_store.h"
#include "core/walk/folder_walkers.h"
#include "core/walk/path_limit.h"

namespace qm {

namespace {

// One trailing separator of either kind is dropped first, so the name with "/" or "\" after it
// still counts as My Computer.
bool isMyComputer(std::string_view folder) {
    if (folder.ends_with('/') || folder.ends_with('\\')) {
        folder.remove_suffix(1);
    }
    return folder == search_text::kMyComputer;
}

}  // namespace

Result<std::vector<ResultRow>> searchMemos(StreamStore& streams, FileIo& files,
                                           std::string_view currentFolder, std::string_view keyword,
                                           const SearchControl& control,
                                           std::vector<UnreadableFolder>* unreadable) {
    std::vector<ResultRow> rows;
    if (keyword.empty()) {
        return rows;
    }
    if (currentFolder.empty()) {
        return fail(ErrorCode::InvalidArgument, std::string(search_text::kChooseFolder));
    }
    if (isMyComputer(currentFolder)) {
        return rows;
    }
    const std::string folder(currentFolder);
    ProgressThrottle progress(control.progress);
    UnreadableFolders unreadableFolders(control.reader);
    std::vector<UnreadableFolder> notSearched;  // paths too long, memos that cannot be read
    // Shared by both passes: a path the system would not take is recorded as not searched, and the
    // answer says whether it may be read.
    auto fits = [&](const std::string& path) {
        auto checked = checkPathLength(path);
        if (!checked) {
            notSearched.push_back({path, checked.error()});
        }
        return checked.has_value();
    };
    const WalkContext context{&unreadableFolders, {}, control.stop};
    forEachFilePreOrder(
        folder,
        [&](const std::string& path) {
            progress.file();
            if (!fits(path)) {
                return;
            }
            // A memo that cannot be read (larger than the volume's attribute interface passes,
            // say) was not searched: it is reported with the folders that could not be read.
            auto read = readStreamText(streams, path, store::kMemoStream);
            if (!read) {
                // NotFound means the file vanished between listing and reading, so it is dropped
                // quietly rather than reported.
                if (read.error().code != ErrorCode::NotFound) {  // not gone since listed
                    notSearched.push_back({path, std::move(read.error())});
                }
                return;
            }
            const std::string& memo = *read;
            if (!memo.empty() && containsText(memo, keyword)) {
                rows.push_back(fileRow(path, {}, lastWriteTime(path)));
            }
        },
        context);
    TextList children;
    ListChildFolders(folder, children, true, false, context);
    for (const auto& child : children) {
        progress.folder();
        if (!fits(child)) {
            continue;
        }
        const std::string memo = search_detail::readFolderMemoStored(files, child);
        if (!memo.empty() && containsText(memo, keyword)) {
            rows.push_back(folderRow(child, {}, lastWriteTime(child)));
        }
    }
    progress.finish();
    // Checked only after both passes, so a stopped walk's partial rows are never returned.
    if (control.stop.stop_requested()) {
        return fail(ErrorCode::Cancelled, "the search was stopped");
    }
    // The walk's unreadable folders come first, then the skipped paths and memos; whatever the
    // vector held before is replaced.
    if (unreadable != nullptr) {
        *unreadable = unreadableFolders.take();
        unreadable->insert(unreadable->end(), std::make_move_iterator(notSearched.begin()),
                           std::make_move_iterator(notSearched.end()));
    }
    sortNewestFirst(rows);
    return rows;
}

}  // namespace qm
