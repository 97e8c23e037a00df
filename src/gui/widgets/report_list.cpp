#include "gui/widgets/report_list.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <algorithm>

#include "gui/widgets/pictures.h"

namespace qm {

void setUpReportRows(QTreeView& view) {
    view.setRootIsDecorated(false);
    view.setItemsExpandable(false);
    view.setUniformRowHeights(true);
    view.setAllColumnsShowFocus(true);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
}

QList<int> selectedRowsInOrder(const QTreeView& view) {
    QList<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows()) {
        rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

ReportList::ReportList(QWidget* parent) : QTreeWidget(parent) {
    setUpReportRows(*this);
    setItemDelegate(new ReportRowDelegate(this));
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(1);  // some columns are kept 1 or 5 pixels wide
    header()->setSectionsMovable(false);
}

void ReportList::setColumns(const QList<QPair<QString, int>>& titlesAndWidths) {
    QStringList titles;
    for (const auto& column : titlesAndWidths) {
        titles << column.first;
    }
    setColumnCount(static_cast<int>(titles.size()));
    setHeaderLabels(titles);
    for (int i = 0; i < titlesAndWidths.size(); ++i) {
        setColumnWidth(i, titlesAndWidths[i].second);
    }
}

QTreeWidgetItem* ReportList::appendRow(const QStringList& columns, int rowValue) {
    auto* item = new QTreeWidgetItem(this, columns);
    setRowValue(item, rowValue);
    return item;
}

int ReportList::rowValue(const QTreeWidgetItem* item) {
    return item->data(0, kRowValueRole).toInt();
}

void ReportList::setRowValue(QTreeWidgetItem* item, int value) {
    item->setData(0, kRowValueRole, value);
}

bool ReportList::rowMark(const QTreeWidgetItem* item) {
    return item->data(0, kRowMarkRole).toBool();
}

void ReportList::setRowMark(QTreeWidgetItem* item, bool marked) {
    item->setData(0, kRowMarkRole, marked);
}

void ReportList::setRowMarksShown(bool on) {
    static_cast<ReportRowDelegate*>(itemDelegate())->rowMarks = on;
    viewport()->update();
}

void ReportList::setGridLines(bool on) {
    static_cast<ReportRowDelegate*>(itemDelegate())->gridLines = on;
    viewport()->update();
}

void ReportList::setColumnColours(QColor background, QColor text, QHash<int, QColor> columnText) {
    auto* delegate = static_cast<ReportRowDelegate*>(itemDelegate());
    delegate->background = background;
    delegate->text = text;
    delegate->columnText = std::move(columnText);
    viewport()->update();
}

void ReportRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    if (background.isValid() && !(option.state & QStyle::State_Selected)) {
        painter->fillRect(option.rect, background);
    }
    // A selected row keeps the selection's own text colour so it stays readable.
    const QColor textColour = columnText.value(index.column(), text);
    if (textColour.isValid() && !(option.state & QStyle::State_Selected)) {
        cell.palette.setColor(QPalette::Text, textColour);
    }
    if (index.column() == 0 && rowMarks) {
        if (index.data(ReportList::kRowLostRole).toBool()) {
            drawLostMark(painter, option.rect);
        } else if (index.data(ReportList::kRowMarkRole).toBool()) {
            QStyleOptionViewItem backgroundOnly = option;
            initStyleOption(&backgroundOnly, index);
            backgroundOnly.text.clear();
            backgroundOnly.icon = QIcon();
            const QWidget* view = option.widget;
            QStyle* style = view ? view->style() : nullptr;
            if (style) {
                style->drawPrimitive(QStyle::PE_PanelItemViewItem, &backgroundOnly, painter, view);
            }
            const QPixmap& mark = rowMarkPicture();
            const int y = option.rect.y() + (option.rect.height() - mark.height()) / 2;
            painter->drawPixmap(option.rect.x() + 1, y, mark);
        }
        cell.rect.setLeft(cell.rect.left() + kMarkSpace);
    }
    QStyledItemDelegate::paint(painter, cell, index);
    if (gridLines) {
        painter->save();
        painter->setPen(QColor(0xE0, 0xE0, 0xE0));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
}

// A hollow red ring where the row mark would be: the tags are not lost for good, only their
// record, and the mirror copy can restore them.
void ReportRowDelegate::drawLostMark(QPainter* painter, const QRect& rect) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(0xC0, 0x30, 0x30), 2));
    const int size = std::min(rect.height() - 6, kMarkSpace - 6);
    painter->drawEllipse(QRect(rect.x() + 3, rect.y() + (rect.height() - size) / 2, size, size));
    painter->restore();
}

QSize ReportRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.column() == 0 && rowMarks) {
        size.rwidth() += kMarkSpace;
    }
    return size.expandedTo(QSize(0, 18));
}

}  // namespace qm
