// A report-view list (file list, search results, attachments, quick folders): rows of text
// columns, each row with an integer row value (10 marks a folder row) and an optional row
// mark, a small red tag drawn before the first column.
#pragma once

#include <QColor>
#include <QHash>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace qm {

// The report look every list of rows shares: flat rows, whole rows selected, several at a time.
void setUpReportRows(QTreeView& view);
// The rows selected in `view`, top to bottom.
QList<int> selectedRowsInOrder(const QTreeView& view);

class ReportList : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int kRowValueRole = Qt::UserRole + 1;
    static constexpr int kRowMarkRole = Qt::UserRole + 2;
    // A row whose record was lost while its mirror line holds tags: a mark of its own.
    static constexpr int kRowLostRole = Qt::UserRole + 3;
    static constexpr int kFolderRowValue = 10;

    explicit ReportList(QWidget* parent = nullptr);

    void setColumns(const QList<QPair<QString, int>>& titlesAndWidths);
    QTreeWidgetItem* appendRow(const QStringList& columns, int rowValue = 0);
    int rowCount() const { return topLevelItemCount(); }
    QTreeWidgetItem* row(int index) const { return topLevelItem(index); }

    static int rowValue(const QTreeWidgetItem* item);
    static void setRowValue(QTreeWidgetItem* item, int value);
    static bool rowMark(const QTreeWidgetItem* item);
    static void setRowMark(QTreeWidgetItem* item, bool marked);

    // Keeps room for the row mark before the first column (file list and search results).
    void setRowMarksShown(bool on);
    // Grid lines between cells and per-column text colours on a fixed background.
    void setGridLines(bool on);
    void setColumnColours(QColor background, QColor text, QHash<int, QColor> columnText);
};

// Paints the row mark, grid lines and column colours of a ReportList.
class ReportRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool rowMarks = false;
    bool gridLines = false;
    QColor background;  // invalid: the view's own
    QColor text;
    QHash<int, QColor> columnText;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static constexpr int kMarkSpace = 18;
    void drawLostMark(QPainter* painter, const QRect& rect) const;
};

}  // namespace qm
