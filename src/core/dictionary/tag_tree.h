// The tag dictionary as a tree: tree order and ids, new / delete / move with their no-op drops,
// text changes, the three check states with the checked-tags bar, the checked tag list and the
// find by text. Pure and in memory; TagDictionary stores it. Every change is announced to an
// observer before and after it happens, in the terms a view model needs (parent and row).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/check_bar.h"
#include "core/dictionary/tag_node.h"
#include "core/dictionary/tag_record.h"
#include "core/platform/error.h"

namespace qm {

// Where a dragged tag is dropped relative to the target tag.
enum class DropPosition { Before, After, Onto };

// A move that changes something. Rows are in the terms of a view model's move: `fromRow` is the
// node's row under `fromParent`, `toRow` the row under `toParent` before which it goes, counted
// before the node is taken out; `finalRow` is its row afterwards.
struct MovePlan {
    const TagNode* node = nullptr;
    const TagNode* fromParent = nullptr;
    int fromRow = 0;
    const TagNode* toParent = nullptr;
    int toRow = 0;
    int finalRow = 0;
};

struct TreeChange {
    enum class Kind {
        Insert,  // `node` (null before) added at `parent`, `row`
        Remove,  // `node` with its descendants removed from `parent`, `row`
        Move,    // `move`
        Text,    // `node`'s text
        Check,   // `node`'s check state; null `node`: every node's
        Reset,   // everything
    };
    Kind kind = Kind::Reset;
    const TagNode* node = nullptr;
    const TagNode* parent = nullptr;
    int row = 0;
    MovePlan move;
};

class TagTreeObserver {
public:
    virtual ~TagTreeObserver() = default;
    virtual void aboutToChange(const TreeChange& /*change*/) {}
    virtual void changed(const TreeChange& /*change*/) {}
    virtual void barChanged(const std::string& /*text*/) {}
};

class TagTree {
public:
    TagTree();
    // A deep copy of tags, check states and bar, without the observer (a move takes it along).
    TagTree(const TagTree& other);
    TagTree& operator=(const TagTree& other);
    TagTree(TagTree&&) noexcept;
    TagTree& operator=(TagTree&&) noexcept;
    ~TagTree();

    // Fills a tree from records in stored order: each becomes the last child of the record whose
    // position is its 父ID (top level for -1). A 父ID that names no earlier record is an error.
    static Result<TagTree> fromRecords(const std::vector<TagRecord>& records);
    // Every tag in tree order as (父ID, 本ID, 标签内容): the rows the table is rewritten with.
    std::vector<TagRecord> records() const;

    void setObserver(TagTreeObserver* observer) { m_observer = observer; }

    const TagNode& root() const { return *m_root; }
    int size() const { return static_cast<int>(m_order.size()); }
    // The tag whose 本ID is `id`; nullptr when there is none.
    const TagNode* nodeAt(int id) const;

    // Adds `text` as the last child of `parent` (the root or nullptr: the top level).
    const TagNode& addTag(const TagNode* parent, std::string text);
    // Removes the tag and all its descendants; the bar loses the entries they no longer back.
    void removeTag(const TagNode& node);
    void setText(const TagNode& node, std::string text);
    void clear();
    // Takes over the tags, check states and bar of `other`, keeping this tree's observer.
    void replaceWith(TagTree other);

    // The move a drop would make, or nullopt when it moves nothing: no target, the target is the
    // dragged tag or one of its descendants, or the tag would land where it already is (before
    // its next sibling, after its previous sibling, onto its parent as the first child).
    std::optional<MovePlan> planMove(const TagNode& dragged, const TagNode* target,
                                     DropPosition position) const;
    // Moves the node (with its descendants and check states) as planned by this tree's planMove.
    void applyMove(const MovePlan& plan);

    // Sets one tag's check state and keeps the bar in step.
    void setCheckState(const TagNode& node, CheckState state);
    // Clears every check box and, since the bar follows the boxes, the bar.
    void clearAllChecks();
    const CheckBar& bar() const { return m_bar; }
    std::string barText() const { return m_bar.text(); }

    // The checked tag list: the included tags in tree order, each followed by its parent, the
    // parent's parent and so on when `withParents`, each tag once (first place kept).
    std::vector<const TagNode*> checkedTags(bool withParents) const;
    std::vector<std::string> checkedTagTexts(bool withParents) const;
    std::vector<const TagNode*> tagsInState(CheckState state) const;

    // Tags whose text contains `text` (byte for byte), in tree order; none for an empty text.
    std::vector<const TagNode*> find(std::string_view text) const;
    // find, and when exactly one tag matches, includes it (the bar gains its entry once).
    std::vector<const TagNode*> findAndCheck(std::string_view text);

private:
    TagNode& mutableNode(const TagNode& node);
    bool anyChecked() const;
    bool otherWithTextChecked(const TagNode& node) const;
    void dropBarEntriesOf(const std::vector<std::string>& texts);
    void renumber();
    void notifyBefore(const TreeChange& change);
    void notifyAfter(const TreeChange& change);
    void notifyBar(const std::string& before);

    std::unique_ptr<TagNode> m_root;
    std::vector<TagNode*> m_order;  // every tag in tree order; index = 本ID
    CheckBar m_bar;
    TagTreeObserver* m_observer = nullptr;
};

}  // namespace qm
