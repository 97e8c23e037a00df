// The tag tree area of the main window: the tree over the dictionary's model, its check boxes
// and the checked-tags bar with "×", the new / edit / delete commands of its menu and keys
// (Enter new sibling, F2 edit, Delete delete), clearing, the find "搜Tag", dragging tags and the
// tag count in the status bar. Also what tagging needs from the tree: the checked tag lists, and
// checking or adding a tag by its text.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

#include "core/dictionary/tag_dictionary.h"
#include "gui/shell/window_services.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace qm {

class Dialogs;
class CheckDelegate;
class TagDrag;
class TagFind;
class TagTreeModel;
struct DropTarget;

class TagTreeController : public QObject {
    Q_OBJECT

public:
    TagTreeController(const WindowServices& services, TagTreeModel& model, Dialogs& dialogs);

    TagTreeModel& model() { return m_model; }
    QTreeView* tree() const { return &m_tree; }
    TagFind& find() { return *m_find; }
    TagDrag& drag() { return *m_drag; }

    // Shows whether the dictionary could be opened; call after it was opened and filled.
    void refreshOpenState();
    // What the locked notice's button does: ask for the password again.
    void setUnlockAction(std::function<void()> unlock) { m_unlock = std::move(unlock); }

    // For tagging and searching: the included tags in tree order (each followed by its
    // ancestors when `withParents`, each once) and the excluded tags in tree order.
    QStringList includedTags(bool withParents) const;
    QStringList excludedTags() const;
    // Includes the first tag whose text is exactly `text`; false when there is none.
    bool checkTagByText(const QString& text);
    // Adds a top-level tag with `text`; the error is returned, not shown.
    Result<const TagNode*> addTopLevelTag(const QString& text);

    // The commands (menu entries, keys, buttons).
    void newTopLevelTag();
    void newSiblingTag();
    void newChildTag();
    void editSelectedTag();
    void deleteSelectedTag(bool confirm);
    void clearAllChecks();
    void clearBarAndChecks();
    void clearAllTags();
    void findTag();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpTree();
    void setUpLockedNotice();
    void placeLockedNotice();
    void bindMenus();
    void connectControls();
    const TagNode* selectedNode() const;
    void addAndEdit(const TagNode* parent);
    void startEditing(const TagNode* node);
    void textCommitted(const QModelIndex& index, const QString& text);
    void refuseText(const QModelIndex& index, const QString& message, bool timed);
    void dropped(const QModelIndex& dragged, const DropTarget& target);
    void report(const Error& error);

    WindowServices m_services;
    TagTreeModel& m_model;
    Dialogs& m_dialogs;
    QTreeView& m_tree;
    QLabel& m_bar;
    QLabel* m_notOpenNotice;
    QPushButton* m_unlockButton;
    std::function<void()> m_unlock;
    CheckDelegate* m_delegate = nullptr;
    TagFind* m_find;
    TagDrag* m_drag;
};

}  // namespace qm
