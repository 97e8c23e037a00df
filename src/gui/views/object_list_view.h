// A report view over an ObjectRowModel, drawn like the other report lists (row marks, grid
// lines, column colours): the file list, and the search result list when it takes the model.
// It tells which rows are selected and which object paths they stand for.
#pragma once

#include <QHash>
#include <QTreeView>

#include "gui/views/object_row_model.h"

namespace qm {

class ObjectListView : public QTreeView {
    Q_OBJECT

public:
    ObjectListView(ObjectRowModel* model, QWidget* parent = nullptr);

    ObjectRowModel* rows() const { return m_rows; }
    int rowCount() const { return m_rows->rowCount(); }

    // Selected rows in ascending order, and their object paths in the same order.
    QList<int> selectedRows() const;
    QStringList selectedPaths() const;
    // The current row, -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);
    // Orders the rows again by the column and direction the header shows.
    void sortAgain();

    void setGridLines(bool on);
    void setColumnColours(QColor background, QColor text, QHash<int, QColor> columnText);

Q_SIGNALS:
    // The current row changed (keyboard or mouse); -1 when none is current.
    void currentRowChanged(int row);
    void rowActivated(int row);
    void deletePressed();
    void scrolledByWheel();
    void pressedOnNothing();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ObjectRowModel* m_rows;
};

}  // namespace qm
