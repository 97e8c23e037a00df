#include "gui/views/result_list_view.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QUrl>
#include <algorithm>

#include "gui/widgets/report_list.h"

namespace qm {

namespace {

void openOnDesktop(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

ReportRowDelegate* delegateOf(const QTreeView* view) {
    return static_cast<ReportRowDelegate*>(view->itemDelegate());
}

}  // namespace

ResultListView::ResultListView(QWidget* parent)
    : QTreeView(parent),
      m_model(new ObjectRowModel(ObjectRowModel::searchResultColumns(), {}, this)),
      m_opener(openOnDesktop) {
    setModel(m_model);
    setItemDelegate(new ReportRowDelegate(this));
    setUpReportRows(*this);  // uniform rows: a hundred thousand scroll without measuring each
    header()->setStretchLastSection(false);
    // The rows come in the order the search gives them; a header click sorts by its column and
    // a second one reverses, until the next search brings its own order.
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { header()->setSortIndicator(-1, Qt::AscendingOrder); });
    connect(this, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { openRow(index.row()); });
}

void ResultListView::setColumns(const QList<QPair<QString, int>>& titlesAndWidths) {
    for (int column = 0; column < titlesAndWidths.size(); ++column) {
        setColumnWidth(column, titlesAndWidths[column].second);
    }
}

void ResultListView::setRowMarksShown(bool on) {
    delegateOf(this)->rowMarks = on;
    viewport()->update();
}

void ResultListView::setGridLines(bool on) {
    delegateOf(this)->gridLines = on;
    viewport()->update();
}

void ResultListView::setColumnColours(QColor background, QColor text,
                                      QHash<int, QColor> columnText) {
    ReportRowDelegate* delegate = delegateOf(this);
    delegate->background = background;
    delegate->text = text;
    delegate->columnText = std::move(columnText);
    viewport()->update();
}

QList<int> ResultListView::selectedRows() const {
    return selectedRowsInOrder(*this);
}

// A folder row opens its folder (column 1); a file row opens the file itself.
void ResultListView::openRow(int row) {
    if (row < 0 || row >= rowCount() || !m_opener) {
        return;
    }
    m_opener(m_model->pathOf(row));
}

}  // namespace qm
