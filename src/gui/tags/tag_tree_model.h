// The tag tree's Qt model: a live view of the dictionary's tree, not a copy. Items are the
// dictionary's own nodes (their addresses survive every renumbering, so selection and expanded
// branches follow a move). Every change of content goes through the write operations here, which
// call the dictionary, which stores the whole table before the tree changes; the model only
// relays the tree's change notices to the view.
#pragma once

#include <QAbstractItemModel>
#include <QSet>

#include "core/dictionary/tag_dictionary.h"

namespace qm {

class TagTreeModel : public QAbstractItemModel, private TagTreeObserver {
    Q_OBJECT

public:
    // The check state as 0 clear, 1 included, 2 excluded.
    static constexpr int kCheckRole = Qt::UserRole + 1;
    // True while the find flashes the item.
    static constexpr int kFlashRole = Qt::UserRole + 2;

    explicit TagTreeModel(TagDictionary& dictionary, QObject* parent = nullptr);
    ~TagTreeModel() override;

    TagDictionary& dictionary() { return m_dictionary; }
    const TagTree& tree() const { return m_dictionary.tree(); }
    const TagNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const TagNode* node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A finished label edit is not written here: it is announced (textCommitted) so that the
    // editor's checks and messages run in one place before setTagText.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The write operations: the only way the dictionary's content changes from the GUI.
    Result<const TagNode*> addTag(const TagNode* parent, const QString& text);
    Result<void> setTagText(const TagNode& node, const QString& text);
    Result<void> removeTag(const TagNode& node);
    Result<bool> moveTag(const TagNode& dragged, const TagNode* target, DropPosition position);
    Result<void> clearAllTags();

    // Check states live only in the tree and are never stored.
    void setCheckState(const TagNode& node, CheckState state);
    void clearAllChecks();
    void setFlashing(const TagNode* node, bool on);

Q_SIGNALS:
    void textCommitted(const QModelIndex& index, const QString& text);
    void checkedBarChanged(const QString& text);
    // The number or the texts of the tags changed (after a write that succeeded).
    void contentChanged();

private:
    void aboutToChange(const TreeChange& change) override;
    void changed(const TreeChange& change) override;
    void barChanged(const std::string& text) override;
    void announceAllChecks();

    TagDictionary& m_dictionary;
    bool m_moving = false;  // a move that Qt's move notice could not express is a reset
    QSet<const TagNode*> m_flashing;
};

}  // namespace qm
