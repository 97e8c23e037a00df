// The command-line search mode: started as `quillmark /f|/c|/m FOLDER TEXT...`, the program
// searches without asking anything and opens with the results listed. "/f" lists the files at
// every depth below FOLDER whose record holds every text, "/c" the direct sub-folders of FOLDER
// whose record holds every text, "/m" the files whose memo holds the first text. Switches are
// compared exactly (so "/F" searches nothing). FOLDER "defpath" stands for the mount point that
// holds the program folder. Rows are left in the order found (not sorted).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/search/result_row.h"
#include "core/walk/directory_reader.h"
#include "core/walk/unreadable_folders.h"

namespace qm {

inline constexpr std::string_view kDefpath = "defpath";

enum class CommandLineMode { FileTags, FolderTags, FileMemos, None };

struct CommandLineSearch {
    CommandLineMode mode = CommandLineMode::None;
    std::string folder;              // "defpath" already replaced; becomes the current folder
    std::vector<std::string> texts;  // arguments 3 to the last, in order
};

// From the arguments after the program's own path. nullopt when there are fewer than three (the
// program then starts as usual).
std::optional<CommandLineSearch> parseCommandLineSearch(const std::vector<std::string>& arguments,
                                                        const std::filesystem::path& programFolder);

// The mount point of the volume that holds the program folder ("defpath").
std::filesystem::path defpathFolder(const std::filesystem::path& programFolder);

// Progress over n objects: object i (from 1) is a point when i is a multiple of n / 20 (within
// 1e-7), so 40 files give points at files 2, 4, …, 40. The percentage is 100 × i / n.
bool isProgressPoint(std::size_t i, std::size_t n);
double progressPercent(std::size_t i, std::size_t n);
// "当前进度：" + the percentage without trailing zeros + " %".
std::string progressText(double percent);

struct CommandLineControl {
    std::stop_token stop;  // a stop request ends the search with ErrorCode::Cancelled
    std::function<void(double percent)> progress;                  // at every progress point
    std::function<void(const std::string& object)> onObject = {};  // before each object
    DirectoryReader* reader = nullptr;                             // nullptr: the real disk
    // Receives the folders the search could not read (their objects are missing from the rows),
    // each once, in the order met.
    std::vector<UnreadableFolder>* unreadable = nullptr;
};

// Runs the search. An unknown switch, or a folder that does not exist, gives no rows.
Result<std::vector<ResultRow>> runCommandLineSearch(const CommandLineSearch& search,
                                                    StreamStore& streams, FileIo& files,
                                                    const CommandLineControl& control = {});

}  // namespace qm
