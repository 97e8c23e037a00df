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

QList<int> selectedResultRows(const ResultListView* view) {
    QList<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
        rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The result row showing `path`; the selection's own rows are tried first.
int resultRowFor(const ResultListModel* model, const QString& path, const QList<int>& likely) {
    for (int row : likely) {
        if (row < model->count() && rowPath(model->rowAt(row)) == path) {
            return row;
        }
    }
    for (int row = 0; row < model->count(); ++row) {
        if (rowPath(model->rowAt(row)) == path) {
            return row;
        }
    }
    return -1;
}

}  // namespace

ShownList shownList(const MainWindow& window) {
    return window.fileTabs()->currentIndex() == kResultTab ? ShownList::SearchResults
                                                           : ShownList::FileList;
}

QString rowObject(const MainWindow& window, ShownList list, int row) {
    if (list == ShownList::FileList) {
        const ObjectRowModel* rows = window.fileList()->rows();
        return row >= 0 && row < rows->rowCount() ? rows->pathOf(row) : QString();
    }
    const ResultListModel* results = window.searchResults()->results();
    return row >= 0 && row < results->count() ? rowPath(results->rowAt(row)) : QString();
}

bool isFolderRow(const MainWindow& window, ShownList list, int row) {
    if (list == ShownList::FileList) {
        return window.fileList()->rows()->isFolderRow(row);
    }
    return window.searchResults()->results()->rowAt(row).rowValue() == kFolderRowValue;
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
        taken.rows = selectedResultRows(view);
    }
    for (int row : taken.rows) {
        taken.objects.emplace_back(rowObject(window, list, row).toStdString());
        taken.folderRows += isFolderRow(window, list, row) ? 1 : 0;
    }
    return taken;
}

void applyToRows(MainWindow& window, ShownList list, const std::vector<TaggingResult>& results) {
    ObjectRowModel* files = window.fileList()->rows();
    ResultListModel* found = window.searchResults()->results();
    const QList<int> likely = list == ShownList::SearchResults
                                  ? selectedResultRows(window.searchResults())
                                  : QList<int>();
    for (const TaggingResult& result : results) {
        if (!result.changed) {
            continue;
        }
        const QString path = pathText(result.path);
        if (list == ShownList::FileList) {
            if (const int row = files->rowForPath(path); row >= 0) {
                files->setRowData(row, QString::fromStdString(result.rowText), result.marked);
            }
        } else if (const int row = resultRowFor(found, path, likely); row >= 0) {
            found->setRowData(row, result.rowText, result.marked);
        }
    }
}

}  // namespace qm
