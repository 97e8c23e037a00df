// The tag search: the objects below one or more folders whose records hold every included tag
// and no excluded one (or, for the list-all searches, any record at all), as result rows newest
// first. The four entry points of the search button share this: A and B search the current
// folder (B with TagMatcher{}, every non-empty record), C and D the default search paths.
//
// Files are found by one parallel walk per folder that writes the path file as every parallel
// walk does and tests each file's record on the walk's workers; folders are the sub-folders at
// every depth below each searched folder (not the folder itself), tested by their desktop.ini.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/platform/file_io.h"
#include "core/search/result_row.h"
#include "core/search/search_control.h"
#include "core/search/tag_matcher.h"
#include "core/search/tag_scan.h"

namespace qm {

struct ResultKinds {
    bool files = true;
    bool folders = false;
};

struct TagSearchResult {
    std::vector<ResultRow> rows;  // newest first
    TagScanCounts counts;         // summed over the searched folders
    // The folders that could not be read (no permission, a path too long for the system): their
    // objects are missing from the rows, so callers name them.
    std::vector<UnreadableFolder> unreadable;
};

// The search button's refusal when neither result kind is chosen (search_text::kNeitherKind).
Result<void> checkResultKinds(const ResultKinds& kinds);
// Variant A's scope: an empty current folder or My Computer is refused with the texts the user
// sees (InvalidArgument).
Result<void> checkCurrentFolder(std::string_view currentFolder);
// The default search paths (config.ini 杂项 / 默认搜索路径): folders separated by ":" (the path
// list separator of this platform, since "/" is in every path), empty items skipped, one
// trailing "/" dropped from each. An empty value is refused with search_text::kNoDefaultPaths.
Result<std::vector<std::string>> defaultSearchFolders(std::string_view value);

// The shared body: for each folder in order its file results (when chosen), then for each folder
// its folder results (when chosen); then the rows newest first.
Result<TagSearchResult> runTagSearch(ParallelWalker& walker, FileIo& files,
                                     const std::vector<std::string>& folders,
                                     const TagMatcher& matcher, const ResultKinds& kinds,
                                     const SearchControl& control = {});

// Variants A (tags) and B (TagMatcher{}): the current folder, checked first.
Result<TagSearchResult> searchCurrentFolder(ParallelWalker& walker, FileIo& files,
                                            std::string_view currentFolder,
                                            const TagMatcher& matcher, const ResultKinds& kinds,
                                            const SearchControl& control = {});
// Variants C (tags) and D (TagMatcher{}): the default search paths of `configValue`.
Result<TagSearchResult> searchDefaultPaths(ParallelWalker& walker, FileIo& files,
                                           std::string_view configValue, const TagMatcher& matcher,
                                           const ResultKinds& kinds,
                                           const SearchControl& control = {});

}  // namespace qm
