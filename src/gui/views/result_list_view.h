// The search result list: a report view over the rows model the file list uses, with the row marks,
// grid lines and colours of the file list. A double-click opens a file as the desktop opens it, or
// opens a folder row's folder in the file manager.
#pragma once

#include <QColor>
#include <QHash>
#include <QTreeView>
#include <functional>

#include "gui/views/object_row_model.h"

namespace qm {

class ResultListView : public QTreeView {
    Q_OBJECT

public:
    // Opens a path (a file with its default application, a folder in the file manager).
    using Opener = std::function<void(const QString& path)>;

    explicit ResultListView(QWidget* parent = nullptr);

    ObjectRowModel* results() const { return m_model; }
    int rowCount() const { return m_model->count(); }

    void setColumns(const QList<QPair<QString, int>>& titlesAndWidths);
    void setRowMarksShown(bool on);
    void setGridLines(bool on);
    void setColumnColours(QColor background, QColor text, QHash<int, QColor> columnText);

    // Tests replace the desktop's opener.
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    // The selected rows, in ascending order.
    QList<int> selectedRows() const;
    // What a double-click on `row` does.
    void openRow(int row);

private:
    ObjectRowModel* m_model;
    Opener m_opener;
};

}  // namespace qm
