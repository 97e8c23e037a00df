// The workers' side of the tag searches: while the parallel walk reads each folder, test its
// files' records (and, for folder results, the records of its sub-folders) on the same worker,
// so every file is looked at once and no list of all paths is ever held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/file_io.h"
#include "core/search/result_row.h"
#include "core/search/search_control.h"
#include "core/search/tag_matcher.h"
#include "core/walk/text_list.h"
#include "core/walk/unreadable_folders.h"

namespace qm {

struct TagScanCounts {
    std::uint64_t folders = 0;        // folders read, the start folder included
    std::uint64_t files = 0;          // files walked (written to the path file)
    std::uint64_t taggedFiles = 0;    // files whose record is not empty
    std::uint64_t folderRecords = 0;  // folders below the start whose record is not empty
};

struct TagScanRequest {
    bool collectTagged = false;                 // keep the paths of tagged files
    const TagMatcher* fileMatcher = nullptr;    // file rows for the records that match
    const TagMatcher* folderMatcher = nullptr;  // folder rows for the folder records that match
};

struct TagScanResult {
    TextList taggedFiles;  // in no fixed order
    std::vector<ResultRow> fileRows;
    std::vector<ResultRow> folderRows;
    TagScanCounts counts;
    // Folders the walk could not read, and files whose record the system refused to read.
    std::vector<UnreadableFolder> unreadable;
};

// One parallel walk of `folder` (writing the path file as every parallel walk does) with the
// tests of `request` done on the workers.
Result<TagScanResult> scanTags(ParallelWalker& walker, FileIo& files, const std::string& folder,
                               const TagScanRequest& request, const SearchControl& control);

}  // namespace qm
