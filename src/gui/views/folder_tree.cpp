#include "gui/views/folder_tree.h"

#include <QHeaderView>
#include <QScrollBar>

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
    // Folders are read in the background: the levels around a selected folder fill in after it
    // was shown and push it out of view, so the tree brings it back until the user scrolls.
    const auto follow = [this] {
        if (m_followSelection && currentIndex().isValid()) {
            scrollTo(currentIndex());
        }
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, follow);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, follow);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this] { m_followSelection = false; });
    }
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
    m_followSelection = true;
    return true;
}

void FolderTree::resetToMyComputer() {
    collapseAll();
    const QModelIndex top = m_model->myComputer();
    expand(top);
    setCurrentIndex(top);
    scrollTo(top);
}

void FolderTree::wheelEvent(QWheelEvent* event) {
    m_followSelection = false;
    QTreeView::wheelEvent(event);
}

QString FolderTree::currentPath() const {
    return m_model->pathOf(currentIndex());
}

}  // namespace qm
