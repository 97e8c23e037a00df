#include "gui/tags/tag_drag.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QWheelEvent>

#include "gui/tags/drop_mark.h"

namespace qm {

TagDrag::TagDrag(QTreeView& tree, DropHandler onDrop)
    : QObject(&tree),
      m_tree(tree),
      m_viewport(tree.viewport()),
      m_onDrop(std::move(onDrop)),
      m_mark(new DropMark(tree)) {
    m_tickTimer.setInterval(kTickMs);
    m_expandTimer.setInterval(kExpandMs);
    m_expandTimer.setSingleShot(true);
    connect(&m_tickTimer, &QTimer::timeout, this, &TagDrag::tick);
    connect(&m_expandTimer, &QTimer::timeout, this, &TagDrag::expandTimeout);
    tree.viewport()->installEventFilter(this);
    tree.installEventFilter(this);
}

bool TagDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewport) {
        return viewportEvent(event);
    }
    if (watched == &m_tree) {
        return treeEvent(event);
    }
    return false;
}

bool TagDrag::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            return pressed(mouse->position().toPoint(), mouse->button());
        }
        case QEvent::MouseMove:
            return moved(static_cast<QMouseEvent*>(event)->position().toPoint());
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) {
                return m_dragging;
            }
            m_pressed = false;
            if (!m_dragging) {
                return false;
            }
            // Let go outside the tree, the tag stays where it was.
            const QPoint point = mouse->position().toPoint();
            retarget(point);
            finish(m_tree.viewport()->rect().contains(point));
            return true;
        }
        case QEvent::Wheel:
            if (m_dragging) {
                QTimer::singleShot(0, this, [this] { retarget(m_pointer); });
            }
            return false;
        default:
            return false;
    }
}

bool TagDrag::treeEvent(QEvent* event) {
    if (!m_dragging) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            finish(false);
        } else {
            retarget(m_pointer);
        }
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        finish(false);
    }
    return false;
}

bool TagDrag::pressed(QPoint point, Qt::MouseButton button) {
    if (m_dragging) {
        // A right press cancels; a left press while dragging cannot happen without a release.
        finish(false);
        return true;
    }
    m_pressed = button == Qt::LeftButton;
    m_pressIndex = m_pressed ? m_tree.indexAt(point) : QModelIndex();
    m_pressPoint = point;
    return false;
}

bool TagDrag::moved(QPoint point) {
    m_pointer = point;
    if (m_dragging) {
        retarget(point);
        m_expandTimer.start();
        return true;
    }
    const bool farEnough =
        (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance();
    if (!m_pressed || !m_pressIndex.isValid() || !farEnough) {
        return false;
    }
    begin();
    retarget(point);
    m_expandTimer.start();
    return true;
}

void TagDrag::begin() {
    m_dragging = true;
    m_tree.setCurrentIndex(m_pressIndex);
    m_tree.setFocus(Qt::MouseFocusReason);
    m_tickTimer.start();
}

void TagDrag::retarget(QPoint point) {
    m_pointer = point;
    m_target = dropTargetAt(m_tree, point);
    m_mark->showFor(m_target, m_pressIndex.data().toString(), point);
}

// Each tick scrolls one line toward a pointer outside the tree.
void TagDrag::tick() {
    const QRect area = m_tree.viewport()->rect();
    QScrollBar* vertical = m_tree.verticalScrollBar();
    QScrollBar* horizontal = m_tree.horizontalScrollBar();
    if (m_pointer.y() < area.top()) {
        vertical->setValue(vertical->value() - vertical->singleStep());
    } else if (m_pointer.y() > area.bottom()) {
        vertical->setValue(vertical->value() + vertical->singleStep());
    }
    if (m_pointer.x() < area.left()) {
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
    } else if (m_pointer.x() > area.right()) {
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
    }
    retarget(m_pointer);
}

void TagDrag::expandTimeout() {
    const QModelIndex over = m_tree.indexAt(m_pointer);
    if (over.isValid() && m_tree.model()->rowCount(over) > 0) {
        m_tree.setExpanded(over, !m_tree.isExpanded(over));
        retarget(m_pointer);
    }
}

void TagDrag::finish(bool drop) {
    m_dragging = false;
    m_pressed = false;
    m_tickTimer.stop();
    m_expandTimer.stop();
    m_mark->clear();
    const QPersistentModelIndex dragged = m_pressIndex;
    const DropTarget target = m_target;
    m_pressIndex = QModelIndex();
    m_target = {};
    if (drop && dragged.isValid()) {
        m_onDrop(dragged, target);
    }
}

}  // namespace qm
