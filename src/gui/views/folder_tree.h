// The folder tree: My Computer at the top, the browsable roots below it, folders only. It
// offers what the browser needs: select a folder by path, go back to My Computer, report the
// selected folder.
#pragma once

#include <QTreeView>

#include "gui/views/folder_tree_model.h"

namespace qm {

class FolderTree : public QTreeView {
    Q_OBJECT

public:
    explicit FolderTree(QWidget* parent = nullptr,
                        QList<FolderTreeModel::Root> roots = FolderTreeModel::systemRoots());

    FolderTreeModel* folderModel() const { return m_model; }

    // Selects the folder (or My Computer for its parsing name) and shows it; false when the
    // path is not a folder under any root. `folderSelected` follows when the selection moved.
    bool selectPath(const QString& path);
    // Shows My Computer as the top with its roots and selects it.
    void resetToMyComputer();
    // The selected folder's path; My Computer yields its parsing name; empty when none.
    QString currentPath() const;

Q_SIGNALS:
    void folderSelected(const QString& path);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    FolderTreeModel* m_model;
    bool m_followSelection = false;  // a folder was selected by path and the user has not scrolled
};

}  // namespace qm
