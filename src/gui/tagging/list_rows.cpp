#include "gui/tagging/list_rows.h"

#include "gui/shell/window_services.h"
#include "gui/views/object_list_view.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/tab_control.h"

namespace qm {

namespace {

constexpr int kResultTab = 1;

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

ShownList shownList(const WindowServices& services) {
    return services.fileTabs()->currentIndex() == kResultTab ? ShownList::SearchResults
                                                             : ShownList::FileList;
}

namespace {

ObjectRowModel* rowsOf(const WindowServices& services, ShownList list) {
    return list == ShownList::FileList ? services.fileList()->rows()
                                       : services.searchResults()->results();
}

}  // namespace

QString rowObject(const WindowServices& services, ShownList list, int row) {
    const ObjectRowModel* rows = rowsOf(services, list);
    return row >= 0 && row < rows->rowCount() ? rows->pathOf(row) : QString();
}

bool isFolderRow(const WindowServices& services, ShownList list, int row) {
    return rowsOf(services, list)->isFolderRow(row);
}

ListRows takeRows(const WindowServices& services, ShownList list) {
    ListRows taken;
    taken.list = list;
    if (list == ShownList::FileList) {
        taken.currentRow = services.fileList()->currentRow();
        taken.rows = services.fileList()->selectedRows();
    } else {
        const ResultListView* view = services.searchResults();
        taken.currentRow = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
        taken.rows = view->selectedRows();
    }
    for (int row : taken.rows) {
        taken.objects.emplace_back(rowObject(services, list, row).toStdString());
        taken.folderRows += isFolderRow(services, list, row) ? 1 : 0;
    }
    return taken;
}

void applyToRows(const WindowServices& services, ShownList list,
                 const std::vector<TaggingResult>& results) {
    ObjectRowModel* rows = rowsOf(services, list);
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
