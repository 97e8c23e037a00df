// The rows of the search result list as a Qt model: every search hands it its rows whole, newest
// first, and the view asks only for what it shows. Texts stay in the core's compact rows until a
// cell is painted, and each row's icon is looked up when the row is first drawn, so a list of a
// hundred thousand rows costs little more than the rows themselves.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <functional>
#include <vector>

#include "core/search/result_row.h"

namespace qm {

class ResultListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumns = 5;

    explicit ResultListModel(QObject* parent = nullptr);

    void setRows(std::vector<ResultRow> rows);
    void clear();
    // A moved object's row shows its new folder; rows whose objects are gone leave the list.
    void setRowFolder(int row, std::string folder);
    // Changes a row in place (a renamed object's name, a record written by a command).
    void updateRow(int row, const std::function<void(ResultRow&)>& change);
    void removeRows(QList<int> rows);
    const ResultRow& rowAt(int row) const { return m_rows[static_cast<size_t>(row)]; }
    int count() const { return static_cast<int>(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString cellText(const ResultRow& row, int column) const;
    QIcon iconFor(const ResultRow& row) const;

    std::vector<ResultRow> m_rows;
    // Icons by kind and extension: rows of one type share one picture.
    mutable QHash<QString, QIcon> m_icons;
};

// The object path of a row as the window names it (column 1 + column 0 for a file row, column 1
// for a folder row).
QString rowPath(const ResultRow& row);

}  // namespace qm
