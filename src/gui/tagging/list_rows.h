// The rows a tagging command acts on: the selection of the list the tab control shows (the file
// list or the search result list), taken once when the command starts, and the way results are
// written back into those rows afterwards. Rows are found again by their object's path, so a
// list that changed while a command ran never gets another object's data.
#pragma once

#include <QList>
#include <QString>
#include <filesystem>
#include <vector>

#include "core/tagging/selection.h"
#include "core/tagging/tagging_result.h"

namespace qm {

class WindowServices;

struct ListRows {
    ShownList list = ShownList::FileList;
    int currentRow = -1;                         // -1 when the list has none
    QList<int> rows;                             // selected rows, ascending
    std::vector<std::filesystem::path> objects;  // their objects, in the same order
    int folderRows = 0;

    bool mixed() const { return folderRows > 0 && folderRows < rows.size(); }
};

// The list on the current tab of the file tabs.
ShownList shownList(const WindowServices& services);
// The selection of `list`.
ListRows takeRows(const WindowServices& services, ShownList list);
// The object path of one row of `list`; empty when there is no such row.
QString rowObject(const WindowServices& services, ShownList list, int row);
// Whether a row of `list` is a folder row (row value 10).
bool isFolderRow(const WindowServices& services, ShownList list, int row);

// Writes each result whose object's data changed into its row (tags column and row mark);
// an object that kept its old data keeps its old row.
void applyToRows(const WindowServices& services, ShownList list,
                 const std::vector<TaggingResult>& results);

}  // namespace qm
