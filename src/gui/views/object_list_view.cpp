#include "gui/views/object_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "gui/widgets/report_list.h"

namespace qm {

ObjectListView::ObjectListView(ObjectRowModel* model, QWidget* parent)
    : QTreeView(parent), m_rows(model) {
    model->setParent(this);
    setModel(model);
    setUpReportRows(*this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* delegate = new ReportRowDelegate(this);
    delegate->rowMarks = true;
    setItemDelegate(delegate);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(1);  // the path column is kept 5 pixels wide
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    // Sorted by name from the start; a header click sorts by its column, a second one reverses.
    header()->setSortIndicator(0, Qt::AscendingOrder);
    setSortingEnabled(true);
    const auto& columns = model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns[i].width);
    }
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1);
            });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT rowActivated(index.row()); });
}

QList<int> ObjectListView::selectedRows() const {
    return selectedRowsInOrder(*this);
}

QStringList ObjectListView::selectedPaths() const {
    QStringList paths;
    for (int row : selectedRows()) {
        paths.append(m_rows->pathOf(row));
    }
    return paths;
}

int ObjectListView::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ObjectListView::setCurrentRow(int row) {
    const QModelIndex index = m_rows->index(row, 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void ObjectListView::sortAgain() {
    m_rows->sort(header()->sortIndicatorSection(), header()->sortIndicatorOrder());
}

void ObjectListView::setGridLines(bool on) {
    static_cast<ReportRowDelegate*>(itemDelegate())->gridLines = on;
    viewport()->update();
}

void ObjectListView::setColumnColours(QColor background, QColor text,
                                      QHash<int, QColor> columnText) {
    auto* delegate = static_cast<ReportRowDelegate*>(itemDelegate());
    delegate->background = background;
    delegate->text = text;
    delegate->columnText = std::move(columnText);
    viewport()->update();
}

void ObjectListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && !selectedRows().isEmpty()) {
        Q_EMIT deletePressed();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ObjectListView::wheelEvent(QWheelEvent* event) {
    Q_EMIT scrolledByWheel();
    QTreeView::wheelEvent(event);
}

void ObjectListView::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !indexAt(event->position().toPoint()).isValid()) {
        Q_EMIT pressedOnNothing();
    }
}

}  // namespace qm
