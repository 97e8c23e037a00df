// The rows of the file list and of the search result list as a Qt model: column 0 the name,
// column 1 the folder (a file's folder with its "/", a folder row's own path), column 2 the
// extension or "文件夹", column 3 the tidy record, column 4 (search results) the last-write time.
// Each row carries its row value (10 for folders) and its row mark; icons are looked up from the
// name when a row is first painted, so every row gets one whatever the row count.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "core/search/result_row.h"
#include "gui/views/name_icon_provider.h"
#include "gui/views/object_row.h"

namespace qm {

class ObjectRowModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Re-reads what a row shows of its object (tags column and row mark).
    using RowReader = std::function<void(ObjectRow&)>;
    struct Column {
        QString title;
        int width;
    };

    explicit ObjectRowModel(QList<Column> columns, RowReader reader = {},
                            QObject* parent = nullptr);

    void setReader(RowReader reader) { m_reader = std::move(reader); }
    static QList<Column> fileListColumns();
    static QList<Column> searchResultColumns();
    const QList<Column>& columns() const { return m_columns; }

    void setRows(std::vector<ObjectRow> rows);
    // The rows a search produced, in their order.
    void setRows(std::vector<ResultRow> rows);
    void appendRows(std::vector<ObjectRow> rows);
    void clear() { setRows(std::vector<ObjectRow>{}); }
    const ObjectRow& rowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    int count() const { return static_cast<int>(m_rows.size()); }

    // The object path of a row: folder + name for a file row, the folder row's own path.
    QString pathOf(int row) const;
    // The row showing this path, -1 when none.
    int rowForPath(const QString& path) const;
    int rowForPath(std::string_view path) const;
    bool isFolderRow(int row) const;

    // Reads the objects of these paths again and updates their rows (tags column and mark).
    void refreshRows(const QStringList& paths);
    // Sets a row's tags column and mark from a result already at hand.
    void setRowData(int row, const QString& tidyRecord, bool marked);
    // Moves a row to another folder (after the object was moved there).
    void setRowFolder(int row, const QString& folder);
    // Changes a row in place (a renamed object's name, a record written by a command).
    void updateRow(int row, const std::function<void(ObjectRow&)>& change);
    void removeRows(QList<int> rows);

    // By the trimmed text of the column without regard to letter case, files before folders;
    // every column, the row value and the row mark move with their row. A column of -1 leaves
    // the order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString cellText(const ObjectRow& row, int column) const;
    void rowsChanged(int row);
    void reorder(const std::vector<int>& order);

    QList<Column> m_columns;
    RowReader m_reader;
    // A deque, not a vector: a folder of a hundred thousand files arrives in batches, and a
    // vector's regrowth would copy every row so far while the window waits.
    std::deque<ObjectRow> m_rows;
    NameIconProvider m_icons;
};

}  // namespace qm
