#include "gui/views/object_row_model.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <numeric>

#include "gui/widgets/report_list.h"

namespace qm {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

}  // namespace

ObjectRowModel::ObjectRowModel(QList<Column> columns, RowReader reader, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_reader(std::move(reader)) {}

QList<ObjectRowModel::Column> ObjectRowModel::fileListColumns() {
    return {{QStringLiteral("文件名"), 150},
            {QStringLiteral("路径"), 5},
            {QStringLiteral("类型"), 80},
            {QStringLiteral("标签"), 250}};
}

QList<ObjectRowModel::Column> ObjectRowModel::searchResultColumns() {
    QList<Column> columns = fileListColumns();
    columns[1].width = 100;
    columns.append({QStringLiteral("最后修改时间"), 150});
    return columns;
}

void ObjectRowModel::setRows(std::vector<ObjectRow> rows) {
    beginResetModel();
    m_rows.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endResetModel();
}

void ObjectRowModel::setRows(std::vector<ResultRow> rows) {
    beginResetModel();
    m_rows.clear();
    for (const ResultRow& row : rows) {
        m_rows.push_back(toObjectRow(row));
    }
    endResetModel();
}

void ObjectRowModel::appendRows(std::vector<ObjectRow> rows) {
    if (rows.empty()) {
        return;
    }
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    std::move(rows.begin(), rows.end(), std::back_inserter(m_rows));
    endInsertRows();
}

QString ObjectRowModel::pathOf(int row) const {
    return text(rowAt(row).path());
}

int ObjectRowModel::rowForPath(const QString& path) const {
    return rowForPath(std::string_view(path.toStdString()));
}

int ObjectRowModel::rowForPath(std::string_view wanted) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].path() == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ObjectRowModel::isFolderRow(int row) const {
    return rowAt(row).isFolder;
}

void ObjectRowModel::refreshRows(const QStringList& paths) {
    const QSet<QString> wanted(paths.begin(), paths.end());
    for (std::size_t i = 0; i < m_rows.size() && m_reader; ++i) {
        if (wanted.contains(text(m_rows[i].path()))) {
            m_reader(m_rows[i]);
            rowsChanged(static_cast<int>(i));
        }
    }
}

void ObjectRowModel::setRowData(int row, const QString& tidyRecord, bool marked) {
    ObjectRow& target = m_rows[static_cast<std::size_t>(row)];
    target.tags = tidyRecord.toStdString();
    target.marked = marked;
    if (!target.tags.empty()) {
        target.recordLost = false;  // the record is back (written or restored)
    }
    rowsChanged(row);
}

void ObjectRowModel::setRowFolder(int row, const QString& folder) {
    m_rows[static_cast<std::size_t>(row)].folder = folder.toStdString();
    rowsChanged(row);
}

void ObjectRowModel::updateRow(int row, const std::function<void(ObjectRow&)>& change) {
    change(m_rows[static_cast<std::size_t>(row)]);
    rowsChanged(row);
}

void ObjectRowModel::removeRows(QList<int> rows) {
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
}

void ObjectRowModel::rowsChanged(int row) {
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ObjectRowModel::sort(int column, Qt::SortOrder direction) {
    if (column < 0 || column >= columnCount()) {
        return;  // no sort column: the rows keep the order they came in
    }
    std::vector<QString> keys;
    keys.reserve(m_rows.size());
    for (const ObjectRow& row : m_rows) {
        keys.push_back(cellText(row, column).trimmed());
    }
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    const bool ascending = direction == Qt::AscendingOrder;
    // Files stay before folders, as a listing puts them; each kind is ordered by the column.
    std::stable_sort(order.begin(), order.end(), [this, &keys, ascending](int a, int b) {
        const bool folderA = m_rows[static_cast<std::size_t>(a)].isFolder;
        const bool folderB = m_rows[static_cast<std::size_t>(b)].isFolder;
        if (folderA != folderB) {
            return folderB;
        }
        const int compared =
            QString::compare(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)],
                             Qt::CaseInsensitive);
        return ascending ? compared < 0 : compared > 0;
    });
    reorder(order);
}

// Puts row order[i] at place i; selections and the current row move with their rows.
void ObjectRowModel::reorder(const std::vector<int>& order) {
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(m_rows.size());
    std::deque<ObjectRow> sorted;
    for (std::size_t i = 0; i < order.size(); ++i) {
        newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
        sorted.push_back(std::move(m_rows[static_cast<std::size_t>(order[i])]));
    }
    m_rows = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& old : before) {
        after.append(index(newRowOf[static_cast<std::size_t>(old.row())], old.column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ObjectRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ObjectRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QString ObjectRowModel::cellText(const ObjectRow& row, int column) const {
    switch (column) {
        case 0:
            return text(row.name);
        case 1:
            return text(row.folder);
        case 2:
            return text(row.type);
        case 3:
            return text(row.tags);
        case 4:
            return text(row.timeText);
        default:
            return {};
    }
}

QVariant ObjectRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ObjectRow& row = rowAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return cellText(row, index.column());
        case Qt::DecorationRole:
            if (index.column() == 0) {
                return m_icons.iconForName(text(row.name), row.isFolder);
            }
            return {};
        case ReportList::kRowValueRole:
            return row.rowValue();
        case ReportList::kRowMarkRole:
            return index.column() == 0 ? QVariant(row.marked) : QVariant();
        case ReportList::kRowLostRole:
            return index.column() == 0 ? QVariant(row.recordLost) : QVariant();
        default:
            return {};
    }
}

QVariant ObjectRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) {
        return {};
    }
    if (role == Qt::InitialSortOrderRole) {
        return Qt::AscendingOrder;  // a column clicked for the first time sorts A to Z
    }
    return role == Qt::DisplayRole ? QVariant(m_columns[section].title) : QVariant();
}

}  // namespace qm
