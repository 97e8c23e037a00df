#include "gui/tags/tag_tree_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace qm {

namespace {

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

Qt::CheckState qtCheckState(CheckState state) {
    switch (state) {
        case CheckState::Included:
            return Qt::Checked;
        case CheckState::Excluded:
            return Qt::PartiallyChecked;
        case CheckState::Clear:
            break;
    }
    return Qt::Unchecked;
}

}  // namespace

TagTreeModel::TagTreeModel(TagDictionary& dictionary, QObject* parent)
    : QAbstractItemModel(parent), m_dictionary(dictionary) {
    m_dictionary.setObserver(this);
}

TagTreeModel::~TagTreeModel() {
    m_dictionary.setObserver(nullptr);
}

const TagNode* TagTreeModel::node(const QModelIndex& index) const {
    if (!index.isValid()) {
        return nullptr;
    }
    return static_cast<const TagNode*>(index.internalPointer());
}

QModelIndex TagTreeModel::indexOf(const TagNode* node) const {
    if (node == nullptr || node->isRoot()) {
        return {};
    }
    return createIndex(node->row(), 0, const_cast<TagNode*>(node));
}

QModelIndex TagTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TagNode* owner = parent.isValid() ? node(parent) : &tree().root();
    if (column != 0 || row < 0 || row >= owner->childCount()) {
        return {};
    }
    return indexOf(owner->child(row));
}

QModelIndex TagTreeModel::parent(const QModelIndex& child) const {
    const TagNode* item = node(child);
    return item == nullptr ? QModelIndex() : indexOf(item->parent());
}

int TagTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) {
        return 0;
    }
    const TagNode* owner = parent.isValid() ? node(parent) : &tree().root();
    return owner->childCount();
}

int TagTreeModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

QVariant TagTreeModel::data(const QModelIndex& index, int role) const {
    const TagNode* item = node(index);
    if (item == nullptr) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(item->text());
        case Qt::CheckStateRole:
            return qtCheckState(item->checkState());
        case kCheckRole:
            return static_cast<int>(item->checkState());
        case kFlashRole:
            return m_flashing.contains(item);
        case Qt::FontRole:
            if (m_flashing.contains(item)) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::BackgroundRole:
            return m_flashing.contains(item) ? QVariant(QBrush(QColor(0xFF, 0xD8, 0x4D)))
                                             : QVariant();
        default:
            return {};
    }
}

Qt::ItemFlags TagTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Not Qt::ItemIsUserCheckable: the tree steps the three states itself, in its own order.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TagTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (node(index) == nullptr || role != Qt::EditRole) {
        return false;
    }
    Q_EMIT textCommitted(index, value.toString());
    return true;
}

Result<const TagNode*> TagTreeModel::addTag(const TagNode* parent, const QString& text) {
    auto added = parent == nullptr ? m_dictionary.addTopLevelTag(utf8(text))
                                   : m_dictionary.addChildTag(*parent, utf8(text));
    if (added) {
        Q_EMIT contentChanged();
    }
    return added;
}

Result<void> TagTreeModel::setTagText(const TagNode& node, const QString& text) {
    auto written = m_dictionary.setTagText(node, utf8(text));
    if (written) {
        Q_EMIT contentChanged();
    }
    return written;
}

Result<void> TagTreeModel::removeTag(const TagNode& node) {
    auto written = m_dictionary.removeTag(node);
    if (written) {
        Q_EMIT contentChanged();
    }
    return written;
}

Result<bool> TagTreeModel::moveTag(const TagNode& dragged, const TagNode* target,
                                   DropPosition position) {
    auto moved = m_dictionary.moveTag(dragged, target, position);
    if (moved && *moved) {
        Q_EMIT contentChanged();
    }
    return moved;
}

Result<void> TagTreeModel::clearAllTags() {
    auto written = m_dictionary.clearAllTags();
    if (written) {
        Q_EMIT contentChanged();
    }
    return written;
}

void TagTreeModel::setCheckState(const TagNode& node, CheckState state) {
    m_dictionary.setCheckState(node, state);
}

void TagTreeModel::clearAllChecks() {
    m_dictionary.clearAllChecks();
}

void TagTreeModel::setFlashing(const TagNode* node, bool on) {
    if (node == nullptr) {
        return;
    }
    if (on) {
        m_flashing.insert(node);
    } else {
        m_flashing.remove(node);
    }
    const QModelIndex index = indexOf(node);
    Q_EMIT dataChanged(index, index, {kFlashRole, Qt::FontRole, Qt::BackgroundRole});
}

void TagTreeModel::aboutToChange(const TreeChange& change) {
    using Kind = TreeChange::Kind;
    switch (change.kind) {
        case Kind::Insert:
            beginInsertRows(indexOf(change.parent), change.row, change.row);
            break;
        case Kind::Remove:
            m_flashing.clear();
            beginRemoveRows(indexOf(change.parent), change.row, change.row);
            break;
        case Kind::Move: {
            const MovePlan& plan = change.move;
            m_moving = beginMoveRows(indexOf(plan.fromParent), plan.fromRow, plan.fromRow,
                                     indexOf(plan.toParent), plan.toRow);
            if (!m_moving) {
                beginResetModel();
            }
            break;
        }
        case Kind::Reset:
            m_flashing.clear();
            beginResetModel();
            break;
        case Kind::Text:
        case Kind::Check:
            break;
    }
}

void TagTreeModel::changed(const TreeChange& change) {
    using Kind = TreeChange::Kind;
    switch (change.kind) {
        case Kind::Insert:
            endInsertRows();
            break;
        case Kind::Remove:
            endRemoveRows();
            break;
        case Kind::Move:
            m_moving ? endMoveRows() : endResetModel();
            m_moving = false;
            break;
        case Kind::Reset:
            endResetModel();
            break;
        case Kind::Text:
        case Kind::Check:
            if (change.node == nullptr) {
                announceAllChecks();
            } else {
                const QModelIndex index = indexOf(change.node);
                Q_EMIT dataChanged(index, index);
            }
            break;
    }
}

void TagTreeModel::barChanged(const std::string& text) {
    Q_EMIT checkedBarChanged(QString::fromStdString(text));
}

void TagTreeModel::announceAllChecks() {
    const QList<int> roles{Qt::CheckStateRole, kCheckRole};
    for (int id = 0; id < tree().size(); ++id) {
        const QModelIndex item = indexOf(tree().nodeAt(id));
        Q_EMIT dataChanged(item, item, roles);
    }
}

}  // namespace qm
