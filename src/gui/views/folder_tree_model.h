// The folder tree's model: a virtual "My Computer" item whose children are the roots the
// user can browse (the file system root, the home folder, local mounts); below each root its
// folders come from a QFileSystemModel of its own, folders only.
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <vector>

class QFileSystemModel;

namespace qm {

class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    struct Root {
        QString label;
        QString path;
    };

    explicit FolderTreeModel(QList<Root> roots, QObject* parent = nullptr);

    // "/", the home folder and the local mounts of this machine.
    static QList<Root> systemRoots();
    static QString myComputerLabel();

    QModelIndex myComputer() const;
    // The item of a folder path, or My Computer for its parsing name; invalid when the path
    // lies under no root or does not exist.
    QModelIndex indexForPath(const QString& path) const;
    // The folder path of an item; My Computer yields its parsing name.
    QString pathOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct RootEntry {
        QString label;
        QString path;
        QFileSystemModel* source;
        QPersistentModelIndex sourceIndex;
    };
    struct Node {
        int root;
        QPersistentModelIndex source;
    };

    static constexpr quintptr kMyComputerId = 0;
    quintptr rootId(int root) const { return static_cast<quintptr>(root) + 1; }
    quintptr firstNodeId() const { return static_cast<quintptr>(m_roots.size()) + 1; }
    int rootOfId(quintptr id) const;  // -1 for My Computer

    QModelIndex fromSource(int root, const QModelIndex& source) const;
    QModelIndex toSource(const QModelIndex& index) const;
    bool shows(int root, const QModelIndex& sourceParent) const;
    void connectSource(int root);
    void remapPersistentIndexes();

    std::vector<RootEntry> m_roots;
    mutable std::vector<Node> m_nodes;
    mutable QHash<QPair<int, quintptr>, quintptr> m_nodeIds;
    QModelIndexList m_layoutIndexes;  // indexes held by views while the source re-sorts
    std::vector<int> m_openChange;    // per root: 1 inserting, 2 removing, 0 none
};

}  // namespace qm
