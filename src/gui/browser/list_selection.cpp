#include "gui/browser/list_selection.h"

#include "gui/browser/browser_state.h"
#include "gui/shell/window_services.h"
#include "gui/views/object_list_view.h"
#include "gui/views/object_row_model.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/tab_control.h"

namespace qm {

namespace {

constexpr int kResultTab = 1;

ObjectRowModel* rowsOf(const WindowServices& services, ShownList list) {
    return list == ShownList::FileList ? services.fileList()->rows()
                                       : services.searchResults()->results();
}

QList<int> selectedRowsOf(const WindowServices& services, ShownList list) {
    return list == ShownList::FileList ? services.fileList()->selectedRows()
                                       : services.searchResults()->selectedRows();
}

int currentRowOf(const WindowServices& services, ShownList list) {
    if (list == ShownList::FileList) {
        return services.fileList()->currentRow();
    }
    const QModelIndex current = services.searchResults()->currentIndex();
    return current.isValid() && current.row() < rowsOf(services, list)->rowCount() ? current.row()
                                                                                   : -1;
}

}  // namespace

ShownList shownList(const WindowServices& services) {
    return services.fileTabs()->currentIndex() == kResultTab ? ShownList::SearchResults
                                                             : ShownList::FileList;
}

ListSelection selectionOf(const WindowServices& services, ShownList list) {
    const ObjectRowModel* model = rowsOf(services, list);
    ListSelection selection;
    selection.list = list;
    selection.rows = selectedRowsOf(services, list);
    for (int row : selection.rows) {
        const ObjectRow& object = model->rowAt(row);
        selection.paths.emplace_back(object.path());
        selection.names << QString::fromStdString(object.name);
        selection.folders << object.isFolder;
    }
    selection.currentRow = currentRowOf(services, list);
    if (selection.hasCurrent()) {
        const ObjectRow& current = model->rowAt(selection.currentRow);
        selection.currentPath = current.path();
        selection.currentIsFolder = current.isFolder;
    }
    return selection;
}

ListSelection shownSelection(const WindowServices& services) {
    return selectionOf(services, shownList(services));
}

RowUpdates::RowUpdates(const WindowServices& services, ShownList list, BrowserState* browser)
    : m_rows(rowsOf(services, list)), m_browser(browser) {}

int RowUpdates::rowOf(const std::filesystem::path& object) const {
    return m_rows->rowForPath(object.string());
}

void RowUpdates::setMark(const std::filesystem::path& object, bool marked) {
    if (const int row = rowOf(object); row >= 0) {
        m_rows->updateRow(row, [&](ObjectRow& r) { r.marked = marked; });
    }
}

void RowUpdates::setRecord(const std::filesystem::path& object, const QString& tags, bool marked) {
    if (const int row = rowOf(object); row >= 0) {
        m_rows->setRowData(row, tags, marked);
    }
}

void RowUpdates::setName(const std::filesystem::path& object,
                         const std::filesystem::path& renamed) {
    const int row = rowOf(object);
    if (row < 0) {
        return;
    }
    // The panels show the renamed object under its new path from now on.
    if (m_browser != nullptr &&
        m_browser->currentObject == QString::fromStdString(object.string())) {
        m_browser->currentObject = QString::fromStdString(renamed.string());
    }
    const std::string name = renamed.filename().string();
    m_rows->updateRow(row, [&](ObjectRow& r) { r.name = name; });
}

void RowUpdates::setFolder(const std::filesystem::path& object, const QString& folder) {
    if (const int row = rowOf(object); row >= 0) {
        m_rows->setRowFolder(row, folder);
    }
}

}  // namespace qm
