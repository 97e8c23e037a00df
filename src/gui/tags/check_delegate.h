// Draws each tag with its three-state check box and steps the box on a click: clear → included
// → excluded → clear. The box is drawn here rather than by the style so that the three states
// read the same in every skin: an empty box with a dark frame, a green box with a tick, a red
// box with a cross.
#pragma once

#include <QStyledItemDelegate>

#include "core/dictionary/tag_node.h"

namespace qm {

class TagTreeModel;

class CheckDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kBoxSize = 13;
    static constexpr int kBoxMargin = 3;

    CheckDelegate(TagTreeModel& model, QObject* parent);

    static CheckState nextState(CheckState state);
    // Where the box of an item drawn in `itemRect` lies.
    static QRect boxRect(const QRect& itemRect);
    static void paintBox(QPainter* painter, const QRect& box, CheckState state);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Whether a label editor is open. Keys the editor leaves alone reach the tree then, and
    // must not act there (Enter would add a tag while ending the edit).
    bool isEditing() const { return m_openEditors > 0; }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    TagTreeModel& m_model;
    mutable int m_openEditors = 0;
};

}  // namespace qm
