// The memo search: the files at every depth below the current folder whose memo contains the
// keyword, and the direct sub-folders of the current folder whose memo (as stored, line breaks
// still escaped) contains it; a case-sensitive substring test. Rows newest first, marked, with
// an empty tags column.
#pragma once

#include <string_view>
#include <vector>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/search/result_row.h"
#include "core/search/search_control.h"
#include "core/walk/unreadable_folders.h"

namespace qm {

// An empty keyword, or My Computer as the current folder, searches nothing (no rows, no error);
// an empty current folder is refused with search_text::kChooseFolder. The folders that could not
// be read, objects whose paths are longer than the system takes and files whose memo cannot be
// read (larger than the volume's attribute interface passes, say) go to `unreadable` when given:
// their memos were not searched.
Result<std::vector<ResultRow>> searchMemos(StreamStore& streams, FileIo& files,
                                           std::string_view currentFolder, std::string_view keyword,
                                           const SearchControl& control = {},
                                           std::vector<UnreadableFolder>* unreadable = nullptr);

}  // namespace qm
