#include "gui/objectdata/shown_rows.h"

#include "gui/browser/browser_controller.h"
#include "gui/browser/file_operations.h"
#include "gui/shell/window_services.h"
#include "gui/views/object_list_view.h"
#include "gui/views/object_row_model.h"
#include "gui/views/result_list_view.h"

namespace qm {

namespace {

int currentResultRow(const ResultListView& view) {
    const QModelIndex current = view.currentIndex();
    return current.isValid() && current.row() < view.rowCount() ? current.row() : -1;
}

}  // namespace

ShownRows shownRows(const WindowServices& services) {
    const ShownSelection selection = shownSelection(services);
    ShownRows rows;
    rows.searchTab = selection.searchTab;
    rows.selected = selection.paths;
    rows.selectedFolders = selection.folderRows;
    rows.current = rows.searchTab ? currentResultRow(*services.searchResults())
                                  : services.fileList()->currentRow();
    if (rows.current >= 0) {
        rows.currentPath = rowPath(services, rows.searchTab, rows.current);
        rows.currentIsFolder = rows.searchTab
                                   ? services.searchResults()->results()->isFolderRow(rows.current)
                                   : services.fileList()->rows()->isFolderRow(rows.current);
    }
    return rows;
}

ObjectRowModel* RowUpdates::rows() const {
    return m_searchTab ? m_services.searchResults()->results() : m_services.fileList()->rows();
}

int RowUpdates::rowOf(const std::filesystem::path& object) const {
    return rows()->rowForPath(QString::fromStdString(object.string()));
}

void RowUpdates::setMark(const std::filesystem::path& object, bool marked) {
    if (const int row = rowOf(object); row >= 0) {
        rows()->updateRow(row, [&](ObjectRow& r) { r.marked = marked; });
    }
}

void RowUpdates::setRecord(const std::filesystem::path& object, const QString& tags, bool marked) {
    if (const int row = rowOf(object); row >= 0) {
        rows()->setRowData(row, tags, marked);
    }
}

void RowUpdates::setName(const std::filesystem::path& object,
                         const std::filesystem::path& renamed) {
    const int row = rowOf(object);
    if (row < 0) {
        return;
    }
    // The panels show the renamed object under its new path from now on.
    QString& current = m_browser.currentObject;
    if (current == QString::fromStdString(object.string())) {
        current = QString::fromStdString(renamed.string());
    }
    const std::string name = renamed.filename().string();
    rows()->updateRow(row, [&](ObjectRow& r) { r.name = name; });
}

}  // namespace qm
