#include "gui/tagging/list_rows.h"

#include "gui/browser/object_list_view.h"
#include "gui/search/result_list_view.h"
#include "gui/shell/main_window.h"
#include "gui/widgets/tab_control.h"

namespace qm {

namespace {

constexpr int kResultTab = 1;

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

ShownList shownList(const MainWindow& window) {
    return window.fileTabs()->currentIndex() == kResultTab ? ShownList::SearchResults
                                                           : ShownList::FileList;
}

namespace {

ObjectRowModel* rowsOf(const MainWindow& window, ShownList list) {
    return list == ShownList::FileList ? window.fileList()->rows()
                                       : window.searchResults()->results();
}

}  // namespace

QString rowObject(const MainWindow& window, ShownList list, int row) {
    const ObjectRowModel* rows = rowsOf(window, list);
    return row >= 0 && row < rows->rowCount() ? rows->pathOf(row) : QString();
}

bool isFolderRow(const MainWindow& window, ShownList list, int row) {
    return rowsOf(window, list)->isFolderRow(row);
}

ListRows takeRows(const MainWindow& window, ShownList list) {
    ListRows taken;
    taken.list = list;
    if (list == ShownList::FileList) {
        taken.currentRow = window.fileList()->currentRow();
        taken.rows = window.fileList()->selectedRows();
    } else {
        const ResultListView* view = window.searchResults();
        taken.currentRow = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
        taken.rows = view->selectedRows();
    }
    for (int row : taken.rows) {
        taken.objects.emplace_back(rowObject(window, list, row).toStdString());
        taken.folderRows += isFolderRow(window, list, row) ? 1 : 0;
    }
    return taken;
}

void applyToRows(MainWindow& window, ShownList list, const std::vector<TaggingResult>& results) {
    ObjectRowModel* rows = rowsOf(window, list);
    for (const TaggingResult& result : results) {
        if (!result.changed) {
            continue;
        }
        if (const int row = rows->rowForPath(pathText(result.path)); row >= 0) {
            rows->setRowData(row, QString::fromStdString(result.rowText), result.marked);
        }
    }
}

}  // namespace qm
