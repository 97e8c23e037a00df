// The search in an export data file: reads a file the export wrote (path line, tag line, memo
// lines, separators per object) instead of walking the disks, and makes a row of every tag line
// that matches. A record opens at the start of the file and after each separator (" ",
// "******", " "); its first line is the path and only its second line can be its tag line
// ("文件Tag" or "目录Tag"). A memo's lines are never taken for a record, whatever they hold.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/maintenance/export_format.h"
#include "core/platform/file_io.h"
#include "core/platform/line_file_reader.h"
#include "core/search/result_row.h"
#include "core/search/tag_matcher.h"
#include "core/search/tag_search.h"
#include "core/walk/folder_walkers.h"

namespace qm {

// The candidate files in the program folder itself (not below it): "*.txt" whose name holds
// "tag_memo_output_", as bare names in the order the folder lists them.
TextList listExportCandidates(const std::filesystem::path& programFolder,
                              const WalkContext& context = {});
// The candidate with the latest last-write time (the first listed of equals); refused with
// search_text::kNoExportFile (NotFound) when there is none.
Result<std::filesystem::path> newestExportCandidate(const std::filesystem::path& programFolder,
                                                    const WalkContext& context = {});

enum class ExportLine { PassedOver, Path, FileTag, FolderTag, Other };
// What a line of the decoded text is. A path line is an absolute path ("/…") or a drive path
// whose second character is ":" (an export made on Windows).
ExportLine classifyExportLine(std::string_view line);

// The lines of an export data file: the whole file decoded from GBK and cut at CR LF.
Result<std::vector<std::string>> readExportLines(FileIo& files, const std::filesystem::path& file);

// The indexes of the tag lines of the records (each one's object is the line before it).
std::vector<std::size_t> exportTagLines(const std::vector<std::string>& lines);

// File rows (when chosen) for the matching file tag lines in file order, then folder rows (when
// chosen) for the matching folder tag lines; newest first. Column 3 is the whole tag line, the
// times are read from the disk now (empty for objects that are gone) and rows carry no mark.
// TagMatcher{} lists every tag line (the export listing of all tagged objects).
std::vector<ResultRow> searchExportLines(const std::vector<std::string>& lines,
                                         const TagMatcher& matcher, const ResultKinds& kinds);

// Hands the rows of searchExportFile to `onRow` one at a time, in the same order, and answers
// how many there were. The list is sorted by the objects' times, so no row can be handed out
// before the file has been read; until then each hit is kept packed (its texts and time), and
// rows are made only as they are handed out: the memory is a fraction of the whole list's.
Result<std::size_t> forEachExportHit(const std::filesystem::path& file, const TagMatcher& matcher,
                                     const ResultKinds& kinds,
                                     const std::function<void(const ResultRow&)>& onRow,
                                     std::size_t bufferSize = LineFileReader::kBufferSize);

// The same rows as searchExportLines(readExportLines(file)), read line by line through a buffer
// of `bufferSize` bytes: only the matching records are kept, however large the file.
Result<std::vector<ResultRow>> searchExportFile(
    const std::filesystem::path& file, const TagMatcher& matcher, const ResultKinds& kinds,
    std::size_t bufferSize = LineFileReader::kBufferSize);

}  // namespace qm
