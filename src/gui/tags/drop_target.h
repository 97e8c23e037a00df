// Where a dragged tag would land for a pointer position in the tag tree: over an item, onto it
// when the pointer is right of the item's label or right of the middle of the row, else before
// or after it by the upper or lower half; above the tree, before the first visible item; below
// it or on no item, after the last visible item.
#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QRect>

#include "core/dictionary/tag_tree.h"

class QTreeView;

namespace qm {

struct DropTarget {
    QModelIndex index;  // invalid: no target
    DropPosition position = DropPosition::After;
    friend bool operator==(const DropTarget&, const DropTarget&) = default;
};

// The label's extent (box, text and a small margin) of an item in viewport coordinates.
QRect labelRect(const QTreeView& tree, const QModelIndex& index);
QModelIndex lastVisibleIndex(const QTreeView& tree);
// `point` is in the tree's viewport coordinates.
DropTarget dropTargetAt(const QTreeView& tree, QPoint point);

}  // namespace qm
