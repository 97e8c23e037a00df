// The mark a tag drag paints over the tag tree: the insertion line before or after the target,
// or for a drop onto it a double underline with a bracket up to the row's end; and the dragged
// tag's text as a small white label at the pointer.
#pragma once

#include <QWidget>

#include "gui/tags/drop_target.h"

class QTreeView;

namespace qm {

class DropMark : public QWidget {
    Q_OBJECT

public:
    explicit DropMark(QTreeView& tree);

    void showFor(const DropTarget& target, const QString& draggedText, QPoint pointer);
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintInsertionLine(QPainter& painter, const QRect& row, bool before) const;
    void paintOnto(QPainter& painter, const QRect& row, const QRect& label) const;
    void paintDragImage(QPainter& painter) const;

    QTreeView& m_tree;
    DropTarget m_target;
    QString m_text;
    QPoint m_pointer;
};

}  // namespace qm
