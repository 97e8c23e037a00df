#include "gui/tags/drop_target.h"

#include <QFontMetrics>
#include <QTreeView>

#include "gui/tags/check_delegate.h"

namespace qm {

namespace {

constexpr int kLabelPadding = CheckDelegate::kBoxSize + 2 * CheckDelegate::kBoxMargin + 8;

DropTarget targetOverItem(const QTreeView& tree, const QModelIndex& index, QPoint point) {
    const QRect row = tree.visualRect(index);
    const QRect label = labelRect(tree, index);
    const int rowRight = tree.viewport()->width();
    const bool rightOfLabel = point.x() > label.right();
    const bool rightOfMiddle = point.x() > (row.left() + rowRight) / 2;
    if (rightOfLabel || rightOfMiddle) {
        return {index, DropPosition::Onto};
    }
    const bool upperHalf = point.y() < row.top() + row.height() / 2;
    return {index, upperHalf ? DropPosition::Before : DropPosition::After};
}

}  // namespace

QRect labelRect(const QTreeView& tree, const QModelIndex& index) {
    const QRect row = tree.visualRect(index);
    const QFontMetrics metrics(tree.font());
    const int width = metrics.horizontalAdvance(index.data().toString()) + kLabelPadding;
    return {row.left(), row.top(), width, row.height()};
}

QModelIndex lastVisibleIndex(const QTreeView& tree) {
    const QAbstractItemModel* model = tree.model();
    if (model == nullptr || model->rowCount() == 0) {
        return {};
    }
    QModelIndex last = model->index(model->rowCount() - 1, 0);
    while (tree.isExpanded(last) && model->rowCount(last) > 0) {
        last = model->index(model->rowCount(last) - 1, 0, last);
    }
    return last;
}

DropTarget dropTargetAt(const QTreeView& tree, QPoint point) {
    if (point.y() < 0) {
        const QModelIndex first = tree.indexAt(QPoint(1, 1));
        return {first, DropPosition::Before};
    }
    const QModelIndex over =
        point.y() < tree.viewport()->height() ? tree.indexAt(point) : QModelIndex();
    if (over.isValid()) {
        return targetOverItem(tree, over, point);
    }
    // Below the tree or on no item: after the last item of the expanded tree.
    return {lastVisibleIndex(tree), DropPosition::After};
}

}  // namespace qm
