// One row of the search result list, as every search fills it: column 0 the name, column 1 the
// folder (a file's folder with its trailing "/", or a folder's own path), column 2 the extension
// or "文件夹", column 3 the tags text, column 4 the last-write time text; folder rows carry the
// row value 10, and rows of the tag, memo and command-line searches carry the row mark.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/record.h"

namespace qm {

inline constexpr std::string_view kFolderTypeText = "文件夹";
inline constexpr int kFolderRowValue = 10;

// ObjectKind is the store's: a row and a record speak of the same kinds of object.

struct ResultRow {
    ObjectKind kind = ObjectKind::File;
    std::string name;      // column 0
    std::string folder;    // column 1
    std::string type;      // column 2
    std::string tags;      // column 3
    std::string timeText;  // column 4; empty when the object's time cannot be read
    std::optional<std::time_t> lastWrite;
    bool marked = true;  // the row mark: the object carries tags or a memo

    int rowValue() const { return kind == ObjectKind::Folder ? kFolderRowValue : 0; }
    // The object's path: column 1 + column 0 for a file row, column 1 for a folder row.
    std::string path() const { return kind == ObjectKind::File ? folder + name : folder; }
};

// "2021-03-04 05:06:07" in local time: the year in as many digits as it has, every other part
// two digits.
std::string timeText(std::time_t time);
// The object's last-write time; nullopt when it cannot be read.
std::optional<std::time_t> lastWriteTime(const std::string& path);

// A file row for `path`: its name, its folder with the trailing "/", its extension.
ResultRow fileRow(std::string_view path, std::string tags, std::optional<std::time_t> lastWrite);
// A folder row: TitleOfPath of the path, the path itself, "文件夹".
ResultRow folderRow(std::string_view path, std::string tags, std::optional<std::time_t> lastWrite);

// Newest first by the shown time (whole seconds); rows of the same second, which the list leaves
// in no defined order, come by path so that a search always shows the same list. Rows without a
// time come last.
void sortNewestFirst(std::vector<ResultRow>& rows);

// Path texts of the rows (the native separator "/").
std::string fileNameOf(std::string_view path);      // last element; empty when ending with "/"
std::string folderOfFile(std::string_view path);    // up to and including the last "/"
std::string extensionOf(std::string_view path);     // from the last dot of the last element
std::string parentFolderOf(std::string_view path);  // one trailing "/" dropped, then folderOfFile

}  // namespace qm
