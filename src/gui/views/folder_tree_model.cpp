#include "gui/views/folder_tree_model.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QStorageInfo>

#include "gui/views/my_computer.h"
#include "gui/views/name_icon_provider.h"

namespace qm {

FolderTreeModel::FolderTreeModel(QList<Root> roots, QObject* parent) : QAbstractItemModel(parent) {
    for (const Root& root : roots) {
        auto* source = new QFileSystemModel(this);
        source->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
        source->setReadOnly(true);
        // Icons by name only: the default provider reads files to guess their type, which
        // blocks for good on /proc/kmsg or a FIFO.
        source->setIconProvider(&sharedNameIconProvider());
        const QString path = QDir::cleanPath(root.path);
        source->setRootPath(path);
        m_roots.push_back({root.label, path, source, QPersistentModelIndex(source->index(path))});
    }
    m_openChange.assign(m_roots.size(), 0);
    for (int r = 0; r < static_cast<int>(m_roots.size()); ++r) {
        connectSource(r);
    }
}

QList<FolderTreeModel::Root> FolderTreeModel::systemRoots() {
    QList<Root> roots{{QStringLiteral("/"), QStringLiteral("/")}};
    const QString home = QDir::homePath();
    if (home != QStringLiteral("/")) {
        roots.append({home, home});
    }
    QStringList devices;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString path = volume.rootPath();
        const QString device = QString::fromLocal8Bit(volume.device());
        const bool local = device.startsWith(QStringLiteral("/dev/"));
        if (!volume.isValid() || !volume.isReady() || !local || path == QStringLiteral("/") ||
            path == home || devices.contains(device)) {
            continue;
        }
        devices.append(device);  // a bind mount of the same device is listed once
        roots.append({path, path});
    }
    return roots;
}

QString FolderTreeModel::myComputerLabel() {
    return QStringLiteral("我的电脑");
}

int FolderTreeModel::rootOfId(quintptr id) const {
    if (id == kMyComputerId) {
        return -1;
    }
    if (id < firstNodeId()) {
        return static_cast<int>(id - 1);
    }
    return m_nodes[id - firstNodeId()].root;
}

QModelIndex FolderTreeModel::myComputer() const {
    return createIndex(0, 0, kMyComputerId);
}

QModelIndex FolderTreeModel::indexForPath(const QString& path) const {
    if (path == ui::kMyComputer) {
        return myComputer();
    }
    const QString clean = QDir::cleanPath(path);
    int best = -1;
    for (int r = 0; r < static_cast<int>(m_roots.size()); ++r) {
        const QString& rootPath = m_roots[r].path;
        const bool under = clean == rootPath || rootPath == QStringLiteral("/") ||
                           clean.startsWith(rootPath + QLatin1Char('/'));
        if (under && (best < 0 || rootPath.size() > m_roots[best].path.size())) {
            best = r;
        }
    }
    if (best < 0 || !QFileInfo(clean).isDir()) {
        return {};
    }
    if (clean == m_roots[best].path) {
        return createIndex(best, 0, rootId(best));
    }
    return fromSource(best, m_roots[best].source->index(clean));
}

QString FolderTreeModel::pathOf(const QModelIndex& index) const {
    if (!index.isValid()) {
        return {};
    }
    const quintptr id = index.internalId();
    if (id == kMyComputerId) {
        return ui::kMyComputer;
    }
    const int root = rootOfId(id);
    if (id < firstNodeId()) {
        return m_roots[root].path;
    }
    return m_roots[root].source->filePath(toSource(index));
}

QModelIndex FolderTreeModel::fromSource(int root, const QModelIndex& source) const {
    if (!source.isValid()) {
        return {};
    }
    if (source == m_roots[root].sourceIndex) {
        return createIndex(root, 0, rootId(root));
    }
    const QModelIndex cell = source.siblingAtColumn(0);
    const QPair<int, quintptr> key(root, reinterpret_cast<quintptr>(cell.internalPointer()));
    auto found = m_nodeIds.constFind(key);
    quintptr id = 0;
    if (found != m_nodeIds.constEnd()) {
        id = found.value();
        Node& node = m_nodes[id - firstNodeId()];
        if (QModelIndex(node.source) != cell) {
            node.source = QPersistentModelIndex(cell);  // the source reused a freed item
        }
    } else {
        id = firstNodeId() + m_nodes.size();
        m_nodes.push_back({root, QPersistentModelIndex(cell)});
        m_nodeIds.insert(key, id);
    }
    return createIndex(cell.row(), 0, id);
}

QModelIndex FolderTreeModel::toSource(const QModelIndex& index) const {
    const quintptr id = index.internalId();
    if (!index.isValid() || id == kMyComputerId) {
        return {};
    }
    if (id < firstNodeId()) {
        return m_roots[id - 1].sourceIndex;
    }
    return m_nodes[id - firstNodeId()].source;
}

bool FolderTreeModel::shows(int root, const QModelIndex& sourceParent) const {
    for (QModelIndex at = sourceParent; at.isValid(); at = at.parent()) {
        if (at == m_roots[root].sourceIndex) {
            return true;
        }
    }
    return false;
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) {
        return {};
    }
    if (!parent.isValid()) {
        return row == 0 ? myComputer() : QModelIndex();
    }
    if (parent.internalId() == kMyComputerId) {
        return row < static_cast<int>(m_roots.size()) ? createIndex(row, 0, rootId(row))
                                                      : QModelIndex();
    }
    const int root = rootOfId(parent.internalId());
    return fromSource(root, m_roots[root].source->index(row, 0, toSource(parent)));
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kMyComputerId) {
        return {};
    }
    if (child.internalId() < firstNodeId()) {
        return myComputer();
    }
    const int root = rootOfId(child.internalId());
    const QModelIndex sourceParent = toSource(child).parent();
    return fromSource(root, sourceParent);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return 1;
    }
    if (parent.column() != 0) {
        return 0;
    }
    if (parent.internalId() == kMyComputerId) {
        return static_cast<int>(m_roots.size());
    }
    const int root = rootOfId(parent.internalId());
    return m_roots[root].source->rowCount(toSource(parent));
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid() || parent.internalId() == kMyComputerId) {
        return true;
    }
    const int root = rootOfId(parent.internalId());
    return m_roots[root].source->hasChildren(toSource(parent));
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const quintptr id = index.internalId();
    if (id == kMyComputerId) {
        if (role == Qt::DisplayRole) {
            return myComputerLabel();
        }
        if (role == Qt::DecorationRole) {
            return QFileIconProvider().icon(QFileIconProvider::Computer);
        }
        return {};
    }
    const int root = rootOfId(id);
    if (id < firstNodeId()) {
        if (role == Qt::DisplayRole) {
            return m_roots[root].label;
        }
        if (role == Qt::ToolTipRole) {
            return m_roots[root].path;
        }
        if (role == Qt::DecorationRole) {
            return QFileIconProvider().icon(QFileIconProvider::Drive);
        }
        return {};
    }
    return m_roots[root].source->data(toSource(index), role);
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    if (!parent.isValid() || parent.internalId() == kMyComputerId) {
        return false;
    }
    const int root = rootOfId(parent.internalId());
    return m_roots[root].source->canFetchMore(toSource(parent));
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid() || parent.internalId() == kMyComputerId) {
        return;
    }
    const int root = rootOfId(parent.internalId());
    m_roots[root].source->fetchMore(toSource(parent));
}

void FolderTreeModel::connectSource(int r) {
    QFileSystemModel* source = m_roots[r].source;
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, r](const QModelIndex& parent, int first, int last) {
                if (shows(r, parent)) {
                    m_openChange[r] = 1;
                    beginInsertRows(fromSource(r, parent), first, last);
                }
            });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this, r] {
        if (m_openChange[r] == 1) {
            m_openChange[r] = 0;
            endInsertRows();
        }
    });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, r](const QModelIndex& parent, int first, int last) {
                if (shows(r, parent)) {
                    m_openChange[r] = 2;
                    beginRemoveRows(fromSource(r, parent), first, last);
                }
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this, r] {
        if (m_openChange[r] == 2) {
            m_openChange[r] = 0;
            endRemoveRows();
        }
    });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this, r](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (shows(r, topLeft.parent())) {
                    Q_EMIT dataChanged(fromSource(r, topLeft), fromSource(r, bottomRight));
                }
            });
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        Q_EMIT layoutAboutToBeChanged();
        m_layoutIndexes = persistentIndexList();
    });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
        remapPersistentIndexes();
        Q_EMIT layoutChanged();
    });
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        m_nodes.clear();
        m_nodeIds.clear();
        for (RootEntry& root : m_roots) {
            root.sourceIndex = QPersistentModelIndex(root.source->index(root.path));
        }
        endResetModel();
    });
}

// After the source re-sorted its rows, every index the views hold moves to its item's new row.
void FolderTreeModel::remapPersistentIndexes() {
    QModelIndexList from;
    QModelIndexList to;
    for (const QModelIndex& old : std::as_const(m_layoutIndexes)) {
        if (!old.isValid()) {
            continue;
        }
        from.append(old);
        const quintptr id = old.internalId();
        if (id < firstNodeId()) {
            to.append(old);
            continue;
        }
        const QModelIndex source = m_nodes[id - firstNodeId()].source;
        to.append(source.isValid() ? createIndex(source.row(), 0, id) : QModelIndex());
    }
    m_layoutIndexes.clear();
    changePersistentIndexList(from, to);
}

}  // namespace qm
