#include "gui/tags/check_delegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "gui/tags/tag_tree_model.h"

namespace qm {

namespace {

constexpr int kTextShift = CheckDelegate::kBoxSize + 2 * CheckDelegate::kBoxMargin;

QStyleOptionViewItem shiftedForBox(const QStyleOptionViewItem& option) {
    QStyleOptionViewItem shifted = option;
    shifted.rect.setLeft(option.rect.left() + kTextShift);
    return shifted;
}

void drawTick(QPainter* painter, const QRectF& box) {
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.74);
    tick.lineTo(box.left() + box.width() * 0.80, box.top() + box.height() * 0.28);
    painter->setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(tick);
}

void drawCross(QPainter* painter, const QRectF& box) {
    const QRectF inner = box.adjusted(3.5, 3.5, -3.5, -3.5);
    painter->setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(inner.topLeft(), inner.bottomRight());
    painter->drawLine(inner.topRight(), inner.bottomLeft());
}

}  // namespace

CheckDelegate::CheckDelegate(TagTreeModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

CheckState CheckDelegate::nextState(CheckState state) {
    switch (state) {
        case CheckState::Clear:
            return CheckState::Included;
        case CheckState::Included:
            return CheckState::Excluded;
        case CheckState::Excluded:
            break;
    }
    return CheckState::Clear;
}

QRect CheckDelegate::boxRect(const QRect& itemRect) {
    const int top = itemRect.top() + (itemRect.height() - kBoxSize) / 2;
    return {itemRect.left() + kBoxMargin, top, kBoxSize, kBoxSize};
}

void CheckDelegate::paintBox(QPainter* painter, const QRect& box, CheckState state) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF frame = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    switch (state) {
        case CheckState::Clear:
            painter->setPen(QPen(QColor(0x44, 0x44, 0x44), 1.0));
            painter->setBrush(Qt::white);
            painter->drawRoundedRect(frame, 2, 2);
            break;
        case CheckState::Included:
            painter->setPen(QPen(QColor(0x0B, 0x5E, 0x20), 1.0));
            painter->setBrush(QColor(0x1E, 0x9E, 0x3E));
            painter->drawRoundedRect(frame, 2, 2);
            drawTick(painter, frame);
            break;
        case CheckState::Excluded:
            painter->setPen(QPen(QColor(0x8E, 0x10, 0x10), 1.0));
            painter->setBrush(QColor(0xD3, 0x2F, 0x2F));
            painter->drawRoundedRect(frame, 2, 2);
            drawCross(painter, frame);
            break;
    }
    painter->restore();
}

void CheckDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    const auto state = static_cast<CheckState>(index.data(TagTreeModel::kCheckRole).toInt());
    QStyledItemDelegate::paint(painter, shiftedForBox(option), index);
    paintBox(painter, boxRect(option.rect), state);
}

QSize CheckDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += kTextShift;
    size.setHeight(std::max(size.height(), kBoxSize + 4));
    return size;
}

QWidget* CheckDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    m_openEditors += editor != nullptr ? 1 : 0;
    return editor;
}

void CheckDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    m_openEditors = std::max(0, m_openEditors - 1);
    QStyledItemDelegate::destroyEditor(editor, index);
}

// The style's own two-state box is left out: this delegate draws the three states itself.
void CheckDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
}

void CheckDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, shiftedForBox(option), index);
}

bool CheckDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick;
    if (!mouse) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton ||
        !boxRect(option.rect).adjusted(-2, -2, 2, 2).contains(press->position().toPoint())) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    // The press and the double click on the box are taken too, so they neither start editing
    // nor fold the branch.
    if (type == QEvent::MouseButtonRelease) {
        if (const TagNode* item = m_model.node(index)) {
            m_model.setCheckState(*item, nextState(item->checkState()));
        }
    }
    return true;
}

}  // namespace qm
