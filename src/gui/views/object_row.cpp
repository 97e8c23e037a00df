// Kept apart from the tag store's headers: the search's row type names its kind enum the same.
#include "gui/views/object_row.h"

#include "core/search/result_row.h"
#include "core/walk/title_of_path.h"

namespace qm {

ObjectRow fileObjectRow(std::string_view path) {
    ObjectRow row;
    row.name = fileNameOf(path);
    row.folder = folderOfFile(path);
    row.type = extensionOf(path);
    return row;
}

ObjectRow folderObjectRow(std::string_view path) {
    ObjectRow row;
    row.isFolder = true;
    row.name = TitleOfPath(path);
    row.folder = std::string(path);
    row.type = std::string(kFolderTypeText);
    return row;
}

ObjectRow toObjectRow(const ResultRow& row) {
    ObjectRow result;
    result.isFolder = row.kind == ObjectKind::Folder;
    result.name = row.name;
    result.folder = row.folder;
    result.type = row.type;
    result.tags = row.tags;
    result.timeText = row.timeText;
    result.marked = row.marked;
    return result;
}

}  // namespace qm
