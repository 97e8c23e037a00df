// Moving a tag by dragging it inside the tag tree. The drag is the tree's own (no system drag
// and drop): a press and a move past the drag distance begin it, every pointer move, wheel turn,
// key press and 25 ms tick recomputes the target, the pointer outside the tree scrolls it, a
// pointer resting 800 ms on a branch folds or unfolds it, and releasing the left button drops.
// Escape, a right press or losing the focus cancel. A mark shows where the tag would go.
#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QTimer>
#include <functional>

#include "gui/tags/drop_target.h"

class QTreeView;

namespace qm {

class DropMark;

class TagDrag : public QObject {
    Q_OBJECT

public:
    static constexpr int kTickMs = 25;
    static constexpr int kExpandMs = 800;

    using DropHandler = std::function<void(const QModelIndex& dragged, const DropTarget& target)>;

    TagDrag(QTreeView& tree, DropHandler onDrop);

    bool isDragging() const { return m_dragging; }
    DropTarget target() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool viewportEvent(QEvent* event);
    bool treeEvent(QEvent* event);
    bool pressed(QPoint point, Qt::MouseButton button);
    bool moved(QPoint point);
    void begin();
    void retarget(QPoint point);
    void tick();
    void expandTimeout();
    void finish(bool drop);

    QTreeView& m_tree;
    // Kept apart: events still reach the filter while the tree is being destroyed, when no
    // method of the tree may be called any more.
    QObject* m_viewport = nullptr;
    DropHandler m_onDrop;
    DropMark* m_mark;
    QTimer m_tickTimer;
    QTimer m_expandTimer;
    QPersistentModelIndex m_pressIndex;
    QPoint m_pressPoint;
    QPoint m_pointer;
    bool m_pressed = false;
    bool m_dragging = false;
    DropTarget m_target;
};

}  // namespace qm
