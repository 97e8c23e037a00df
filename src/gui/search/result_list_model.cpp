#include "gui/search/result_list_model.h"

#include <algorithm>

#include <QFileIconProvider>
#include <QFileInfo>

#include "gui/shell/control_names.h"
#include "gui/shell/control_table.h"
#include "gui/widgets/report_list.h"

namespace qm {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

const QList<QPair<QString, int>>& resultColumns() {
    static const QList<QPair<QString, int>> columns = [] {
        for (const ListColumns& list : mainWindowListColumns()) {
            if (list.list == ui::kSearchResults) {
                return list.columns;
            }
        }
        return QList<QPair<QString, int>>{};
    }();
    return columns;
}

}  // namespace

ResultListModel::ResultListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultListModel::setRows(std::vector<ResultRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ResultListModel::setRowFolder(int row, std::string folder) {
    m_rows[static_cast<size_t>(row)].folder = std::move(folder);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ResultListModel::updateRow(int row, const std::function<void(ResultRow&)>& change) {
    change(m_rows[static_cast<size_t>(row)]);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ResultListModel::removeRows(QList<int> rows) {
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
}

void ResultListModel::clear() {
    setRows({});
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString ResultListModel::cellText(const ResultRow& row, int column) const {
    switch (column) {
        case 0:
            return text(row.name);
        case 1:
            return text(row.folder);
        case 2:
            return text(row.type);
        case 3:
            return text(row.tags);
        default:
            return text(row.timeText);
    }
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const ResultRow& row = rowAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return cellText(row, index.column());
        case Qt::DecorationRole:
            return index.column() == 0 ? QVariant(iconFor(row)) : QVariant();
        case ReportList::kRowValueRole:
            return row.rowValue();
        case ReportList::kRowMarkRole:
            return row.marked;
        default:
            return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const auto& columns = resultColumns();
    if (orientation != Qt::Horizontal || section < 0 || section >= columns.size()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return columns[section].first;
    }
    return {};
}

// Looked up once per kind of object; the provider's type icons do not depend on the object.
QIcon ResultListModel::iconFor(const ResultRow& row) const {
    const bool folder = row.kind == ObjectKind::Folder;
    const QString key = folder ? QStringLiteral("/") : text(row.type).toLower();
    auto found = m_icons.constFind(key);
    if (found != m_icons.constEnd()) {
        return *found;
    }
    static const QFileIconProvider provider;
    const QIcon icon =
        folder ? provider.icon(QFileIconProvider::Folder) : provider.icon(QFileInfo(rowPath(row)));
    m_icons.insert(key, icon);
    return icon;
}

QString rowPath(const ResultRow& row) {
    return QString::fromStdString(row.path());
}

}  // namespace qm
