#include "gui/tags/drop_mark.h"

#include <QPainter>
#include <QTreeView>

namespace qm {

namespace {

const QColor kMarkColour(0x00, 0x00, 0x00);

}  // namespace

DropMark::DropMark(QTreeView& tree) : QWidget(tree.viewport()), m_tree(tree) {
    setObjectName(QStringLiteral("标签拖放标记"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void DropMark::showFor(const DropTarget& target, const QString& draggedText, QPoint pointer) {
    m_target = target;
    m_text = draggedText;
    m_pointer = pointer;
    setGeometry(m_tree.viewport()->rect());
    raise();
    show();
    update();
}

void DropMark::clear() {
    m_target = {};
    m_text.clear();
    hide();
}

void DropMark::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (m_target.index.isValid()) {
        const QRect row = m_tree.visualRect(m_target.index);
        if (m_target.position == DropPosition::Onto) {
            paintOnto(painter, row, labelRect(m_tree, m_target.index));
        } else {
            paintInsertionLine(painter, row, m_target.position == DropPosition::Before);
        }
    }
    paintDragImage(painter);
}

void DropMark::paintInsertionLine(QPainter& painter, const QRect& row, bool before) const {
    const int y = before ? row.top() : row.bottom();
    const int right = width() - 2;
    painter.setPen(QPen(kMarkColour, 2));
    painter.drawLine(row.left(), y, right, y);
    // Small end ticks, as the tree control's own insertion mark has.
    painter.drawLine(row.left(), y - 3, row.left(), y + 3);
    painter.drawLine(right, y - 3, right, y + 3);
}

void DropMark::paintOnto(QPainter& painter, const QRect& row, const QRect& label) const {
    const int right = width() - 1;
    painter.setPen(QPen(kMarkColour, 1));
    painter.drawLine(row.left(), row.bottom() - 2, right, row.bottom() - 2);
    painter.drawLine(row.left(), row.bottom() - 1, right, row.bottom() - 1);
    const int bracketLeft = label.right() + 10;
    painter.drawLine(bracketLeft, row.bottom() - 1, bracketLeft, row.top());
    painter.drawLine(bracketLeft, row.top(), right, row.top());
}

void DropMark::paintDragImage(QPainter& painter) const {
    if (m_text.isEmpty()) {
        return;
    }
    const QFontMetrics metrics(m_tree.font());
    const QSize size(metrics.horizontalAdvance(m_text) + 8, metrics.height() + 4);
    const QRect image(QPoint(m_pointer.x() + 12, m_pointer.y() - size.height() / 2), size);
    painter.setOpacity(0.85);
    painter.fillRect(image, Qt::white);
    painter.setPen(QColor(0x1F, 0x49, 0x7D));
    painter.setFont(m_tree.font());
    painter.drawText(image, Qt::AlignCenter, m_text);
}

}  // namespace qm
