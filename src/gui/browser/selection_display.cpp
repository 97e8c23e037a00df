#include "gui/browser/selection_display.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWidget>

#include "core/store/record.h"
#include "gui/browser/browser_state.h"
#include "gui/browser/object_texts.h"
#include "gui/shell/app_state.h"
#include "gui/shell/control_names.h"
#include "gui/shell/error_text.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/window_services.h"
#include "gui/views/object_list_view.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/tab_control.h"

namespace qm {

SelectionDisplay::SelectionDisplay(const WindowServices& services, BrowserState& state,
                                   QObject* parent)
    : QObject(parent), m_services(services), m_state(state) {
    connect(services.fileList(), &ObjectListView::currentRowChanged, this,
            &SelectionDisplay::showRow);
    connect(services.searchResults()->selectionModel(), &QItemSelectionModel::currentRowChanged,
            this, [this](const QModelIndex& current) { showResultRow(current.row()); });
    // A click moves the current row before it selects: the count waits for the selection.
    for (QAbstractItemView* list :
         std::initializer_list<QAbstractItemView*>{services.fileList(), services.searchResults()}) {
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list] { showSelectedCount(list); });
    }
}

// "选择了 N 个文件" while the current row of the list is a file row.
void SelectionDisplay::showSelectedCount(const QAbstractItemView* list) {
    const auto* rows = static_cast<const ObjectRowModel*>(list->model());
    const int current = list->currentIndex().row();
    if (current < 0 || current >= rows->rowCount() || rows->isFolderRow(current)) {
        return;
    }
    const auto selected = list->selectionModel()->selectedRows().size();
    m_services.status()->setPartText(2, QStringLiteral("选择了 %1 个文件").arg(selected));
}

// A result row shows its object as a file row does, without the floating buttons, size or time.
void SelectionDisplay::showResultRow(int row) {
    ResultListView* list = m_services.searchResults();
    if (row < 0 || row >= list->rowCount()) {
        return;
    }
    const ObjectRowModel* results = list->results();
    m_state.activeList = BrowserState::kSearchResultsActive;
    showObject(results->pathOf(row));
    showSelectedCount(list);
}

void SelectionDisplay::showRow(int row) {
    ObjectListView* list = m_services.fileList();
    if (row < 0 || row >= list->rowCount()) {
        return;
    }
    const QString path = list->rows()->pathOf(row);
    m_state.activeList = BrowserState::kFileListActive;
    showObject(path);
    showSelectedCount(list);
    placeFloatingButtons(row);
    showSizeAndTime(path);
}

void SelectionDisplay::showObject(const QString& path) {
    m_state.currentObject = path;
    clearPanels();
    AppState& app = m_services.state();
    auto data = readObjectData(app.streams(), app.files(), path.toStdString());
    if (!data) {
        m_services.status()->setPartText(2, errorText(data.error()));
        return;
    }
    fillPanels(*data);
}

void SelectionDisplay::clearPanels() {
    m_services.currentTags()->clear();
    m_services.memoEdit()->clear();
    m_services.attachments()->clear();
}

void SelectionDisplay::fillPanels(const ObjectData& data) {
    m_services.currentTags()->addItems(recordLines(QString::fromStdString(data.tidy)));
    m_services.memoEdit()->setPlainText(QString::fromStdString(data.memo));
    for (const Attachment& attachment : data.attachments) {
        m_services.attachments()->appendRow(
            {QString::fromStdString(attachment.name), QString::fromStdString(attachment.crc)});
    }
}

// The "+" and "√" buttons sit at the right edge of the tab control, level with the row.
void SelectionDisplay::placeFloatingButtons(int row) {
    ObjectListView* list = m_services.fileList();
    const ControlSet& c = m_services.controls();
    QWidget* tagButton = c.widget(ui::kFloatTagButton);
    QWidget* assignButton = c.widget(ui::kFloatAssignButton);
    QWidget* tabs = m_services.fileTabs();
    const QRect rowRect = list->visualRect(list->rows()->index(row, 0));
    // The buttons, the tab control and the list have different parents: meet in global terms.
    QWidget* parent = tagButton->parentWidget();
    const QPoint rowTop = parent->mapFromGlobal(list->viewport()->mapToGlobal(rowRect.topLeft()));
    const int right = parent->mapFromGlobal(tabs->mapToGlobal(QPoint(tabs->width(), 0))).x();
    const int y = rowTop.y() + (rowRect.height() - tagButton->height()) / 2;
    tagButton->move(right - 55, y);
    assignButton->move(right - 35, y);
    for (QWidget* button : {tagButton, assignButton}) {
        button->show();
        button->raise();
    }
}

void SelectionDisplay::showSizeAndTime(const QString& path) {
    const QString& folder = m_state.currentFolder;
    if (folder.isEmpty() || folder == ui::kMyComputer) {
        m_services.pathEdit()->clear();
        return;
    }
    m_services.pathEdit()->setText(folder);
    m_services.status()->setPartText(3, QStringLiteral("  文件大小：") + sizeText(path));
    m_services.status()->setPartText(4, QStringLiteral("  最后修改时间：") + modifiedText(path));
}

}  // namespace qm
