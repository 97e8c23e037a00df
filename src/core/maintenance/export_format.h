// The export data file: one record per object (path line, tag line, memo line(s), three
// separator lines), GBK with CR LF line ends, and the names the exports are written under.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

inline constexpr std::string_view kExportNameMarker = "tag_memo_output_";

// What one file contributes, texts as stored (UTF-8 in memory).
struct ExportedFile {
    std::filesystem::path path;
    std::string storedTag;   // the streamtag record; empty when none
    std::string storedMemo;  // the streammemo text; empty when none
};

// Refused (InvalidArgument, naming `what`) when `text` would break the export's record structure,
// so that a later search would read part of it as a record of its own: a one-line field (a path, a
// tag record) may hold no line break, and no field may hold a line that is the records' separator.
Result<void> checkExportField(std::string_view what, std::string_view text, bool multiLine);

// The file's record in stored bytes, or nullopt when the file is not exported: its path holds
// "$", or it has no tag, no memo and no "-QM[" in its name.
std::optional<std::string> fileExportRecord(const ExportedFile& file);

// The folder's record from its desktop.ini values (UTF-8, as stored), or nullopt when both
// are empty.
std::optional<std::string> folderExportRecord(const std::filesystem::path& folder,
                                              std::string_view tag, std::string_view memo);

// "2021年3月4日": local date, month and day without leading zeros.
std::string exportDateText(std::chrono::system_clock::time_point when);

// Where the export of all drives goes: <program folder>/data/tag_memo_output_<date>.txt.
std::filesystem::path allDrivesExportFile(const std::filesystem::path& programFolder,
                                          std::string_view dateText);

// Where the export of one folder goes: <program folder>/<title>_tag_memo_output_<date>.txt;
// a mount point is named by its last path element ("root" for "/") followed by "盘".
std::filesystem::path folderExportFile(const std::filesystem::path& programFolder,
                                       const std::filesystem::path& folder, bool isMountPoint,
                                       std::string_view dateText);

}  // namespace qm
