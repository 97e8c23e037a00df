// One row of the file list or the search result list: column 0 the name, column 1 the folder (a
// file's folder with its trailing "/", a folder row's own path), column 2 the extension or
// "文件夹", column 3 the tidy record, column 4 the last-write time text (search results); the
// row value 10 marks a folder row, the row mark an object with tags, a memo or attachments.
#pragma once

#include <string>
#include <string_view>

namespace qm {

struct ResultRow;

struct ObjectRow {
    static constexpr int kFolderRowValue = 10;

    bool isFolder = false;
    std::string name;
    std::string folder;
    std::string type;
    std::string tags;
    std::string timeText;
    bool marked = false;
    // The file's record is gone while its folder's descript.ion line still holds its tags (an
    // editor's save, a copy or a sync dropped the stream); the doctor can bring them back.
    bool recordLost = false;

    int rowValue() const { return isFolder ? kFolderRowValue : 0; }
    // Folder + name for a file row, the folder row's own path.
    std::string path() const { return isFolder ? folder : folder + name; }
};

// A file row: the name, its folder with the trailing "/", its extension.
ObjectRow fileObjectRow(std::string_view path);
// A folder row: the title of the path, the path itself, "文件夹".
ObjectRow folderObjectRow(std::string_view path);
// The row a search produced.
ObjectRow toObjectRow(const ResultRow& row);

}  // namespace qm
