#include "core/search/memo_search.h"

#include "core/search/progress_throttle.h"
#include "core/search/record_reading.h"
#include "core/search/search_texts.h"
#include "core/search/tag_matcher.h"
#include "core/walk/folder_walkers.h"

namespace qm {

namespace {

bool isMyComputer(std::string_view folder) {
    if (folder.ends_with('/') || folder.ends_with('\\')) {
        folder.remove_suffix(1);
    }
    return folder == search_text::kMyComputer;
}

}  // namespace

Result<std::vector<ResultRow>> searchMemos(StreamStore& streams, FileIo& files,
                                           std::string_view currentFolder, std::string_view keyword,
                                           const SearchControl& control) {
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
    const WalkContext context{control.reader, {}, control.stop};
    forEachFilePreOrder(
        folder,
        [&](const std::string& path) {
            progress.file();
            const std::string memo = search_detail::readFileMemo(streams, path);
            if (!memo.empty() && containsText(memo, keyword)) {
                rows.push_back(fileRow(path, {}, lastWriteTime(path)));
            }
        },
        context);
    TextList children;
    ListChildFolders(folder, children, true, false, context);
    for (const auto& child : children) {
        progress.folder();
        const std::string memo = search_detail::readFolderMemoStored(files, child);
        if (!memo.empty() && containsText(memo, keyword)) {
            rows.push_back(folderRow(child, {}, lastWriteTime(child)));
        }
    }
    progress.finish();
    if (control.stop.stop_requested()) {
        return fail(ErrorCode::Cancelled, "the search was stopped");
    }
    sortNewestFirst(rows);
    return rows;
}

}  // namespace qm
