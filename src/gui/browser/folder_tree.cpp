#include "gui/browser/folder_tree.h"

#include <QHeaderView>

namespace qm {

FolderTree::FolderTree(QWidget* parent, QList<FolderTreeModel::Root> roots)
    : QTreeView(parent), m_model(new FolderTreeModel(std::move(roots), this)) {
    setModel(m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    Q_EMIT folderSelected(m_model->pathOf(current));
                }
            });
}

bool FolderTree::selectPath(const QString& path) {
    const QModelIndex index = m_model->indexForPath(path);
    if (!index.isValid()) {
        return false;
    }
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

void FolderTree::resetToMyComputer() {
    collapseAll();
    const QModelIndex top = m_model->myComputer();
    expand(top);
    setCurrentIndex(top);
    scrollTo(top);
}

QString FolderTree::currentPath() const {
    return m_model->pathOf(currentIndex());
}

}  // namespace qm
