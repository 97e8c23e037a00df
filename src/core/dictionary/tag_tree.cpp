/*
 * Keeps the tag dictionary as an owning tree of TagNodes plus m_order, a flat index in tree order
 * where a node's position is its 本ID. Every structural edit changes m_children first and then
 * calls renumber, which rebuilds m_order and each node's id, parent id and row; ids and rows are
 * valid only after it runs. Each edit is wrapped in notifyBefore and notifyAfter for the observer.
 * Check-state edits also update the CheckBar and call notifyBar, which reports only a changed bar
 * text. Nodes are handed out const, and mutableNode makes them writable again after checking that
 * they belong to this tree.
 */
#include "core/dictionary/tag_tree.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_set>

namespace qm {

TagTree::TagTree() : m_root(std::make_unique<TagNode>()) {}

TagTree::~TagTree() = default;
TagTree::TagTree(TagTree&&) noexcept = default;
TagTree& TagTree::operator=(TagTree&&) noexcept = default;

// Copies text, check state and the bar, node by node. Ids, parent ids and rows are not copied:
// renumber derives them from the new structure. The observer stays null.
TagTree::TagTree(const TagTree& other) : m_root(std::make_unique<TagNode>()), m_bar(other.m_bar) {
    // Held in a std::function captured by reference so the lambda can call itself for each level.
    std::function<void(const TagNode&, TagNode&)> copy = [&copy](const TagNode& from, TagNode& to) {
        for (const auto& child : from.m_children) {
            auto node = std::make_unique<TagNode>();
            node->m_text = child->m_text;
            node->m_checkState = child->m_checkState;
            node->m_parent = &to;
            copy(*child, *node);
            to.m_children.push_back(std::move(node));
        }
    };
    copy(*other.m_root, *m_root);
    renumber();
}

TagTree& TagTree::operator=(const TagTree& other) {
    if (this != &other) {
        TagTree copy(other);
        // The move assignment below would take the copy's null observer, so this tree's observer
        // is saved and put back.
        TagTreeObserver* observer = m_observer;
        *this = std::move(copy);
        m_observer = observer;
    }
    return *this;
}

// byPosition maps a record's position to the node built for it, so a 父ID can only name a record
// that was already placed. The stored 本IDs are ignored: (-1,0,A),(-1,1,B),(0,2,C) makes C a child
// of A, and renumber gives the order A,C,B, so C gets 本ID 1.
Result<TagTree> TagTree::fromRecords(const std::vector<TagRecord>& records) {
    TagTree tree;
    std::vector<TagNode*> byPosition;
    byPosition.reserve(records.size());
    for (size_t n = 0; n < records.size(); ++n) {
        const TagRecord& record = records[n];
        TagNode* parent = tree.m_root.get();
        if (record.parentId != -1) {
            // Catches -2 and below as well as forward or self references such as a 父ID equal to n.
            if (record.parentId < 0 || static_cast<size_t>(record.parentId) >= n) {
                return fail(ErrorCode::InvalidData,
                            fmt::format("tag record {} ({}) names parent {}, which is no earlier "
                                        "record",
                                        n, record.text, record.parentId));
            }
            parent = byPosition[static_cast<size_t>(record.parentId)];
        }
        auto node = std::make_unique<TagNode>();
        node->m_text = record.text;
        node->m_parent = parent;
        byPosition.push_back(node.get());
        parent->m_children.push_back(std::move(node));
    }
    tree.renumber();
    return tree;
}

// Uses the ids renumber computed, so the rows come out in tree order with 本ID 0,1,2,… whatever
// order the tree was built from.
std::vector<TagRecord> TagTree::records() const {
    std::vector<TagRecord> rows;
    rows.reserve(m_order.size());
    for (const TagNode* node : m_order) {
        rows.push_back({node->m_parentId, node->m_id, node->m_text});
    }
    return rows;
}

const TagNode* TagTree::nodeAt(int id) const {
    if (id < 0 || id >= size()) {
        return nullptr;
    }
    return m_order[static_cast<size_t>(id)];
}

// The root has no entry in m_order, so it is matched by address. Any other node is accepted only
// if it is the node stored at its own id.
TagNode& TagTree::mutableNode(const TagNode& node) {
    // Only nodes of this tree are ever handed out, so the cast only drops the read-only view. A
    // node of another tree is a programming error that would corrupt both trees.
    if (&node != m_root.get() && nodeAt(node.m_id) != &node) {
        std::fputs("TagTree: a node of another tree was passed in\n", stderr);
        std::abort();
    }
    return const_cast<TagNode&>(node);
}

// A depth-first walk in which a parent comes before its children. A node's id is the count of
// nodes already placed, and its row is its index among its siblings. For example, A with children
// B and C, followed by D at the top, gives ids A0 B1 C2 D3, rows B0 C1 D1, and B's 父ID 0.
void TagTree::renumber() {
    m_order.clear();
    std::function<void(TagNode&)> walk = [&](TagNode& parent) {
        int row = 0;
        for (auto& child : parent.m_children) {
            child->m_id = static_cast<int>(m_order.size());
            child->m_parentId = parent.m_id;
            child->m_row = row++;
            m_order.push_back(child.get());
            walk(*child);
        }
    };
    walk(*m_root);
}

// The Insert change carries the row the new child will take (the child count before the push) and
// a null node for aboutToChange. The node is filled in before changed is called. The returned
// reference stays valid across later renumbering because the node is owned through a unique_ptr.
const TagNode& TagTree::addTag(const TagNode* parent, std::string text) {
    TagNode& into = parent == nullptr ? *m_root : mutableNode(*parent);
    TreeChange change{TreeChange::Kind::Insert, nullptr, &into, into.childCount(), {}};
    notifyBefore(change);
    auto node = std::make_unique<TagNode>();
    node->m_text = std::move(text);
    node->m_parent = &into;
    change.node = node.get();
    into.m_children.push_back(std::move(node));
    renumber();
    notifyAfter(change);
    return *change.node;
}

// Collects the texts of the checked tags in the subtree before anything is unlinked. Then it
// unlinks and renumbers, announces the change with a null node, destroys the subtree only after
// the observer has run, and updates the bar last so that the removed tags no longer count as
// checked.
void TagTree::removeTag(const TagNode& node) {
    TagNode& gone = mutableNode(node);
    TagNode& parent = *gone.m_parent;
    std::vector<std::string> checkedTexts;
    // Walks m_order forward from the node itself. In tree order a subtree is contiguous, so the
    // first tag the node does not contain ends the walk.
    for (int id = gone.m_id; id < size() && gone.contains(*m_order[static_cast<size_t>(id)]);
         ++id) {
        const TagNode* n = m_order[static_cast<size_t>(id)];
        if (n->m_checkState != CheckState::Clear) {
            checkedTexts.push_back(n->m_text);
        }
    }
    TreeChange change{TreeChange::Kind::Remove, &gone, &parent, gone.m_row, {}};
    notifyBefore(change);
    // m_row is current because every structural edit renumbers.
    auto owned = std::move(parent.m_children[static_cast<size_t>(gone.m_row)]);
    parent.m_children.erase(parent.m_children.begin() + gone.m_row);
    renumber();
    change.node = nullptr;
    notifyAfter(change);
    owned.reset();
    dropBarEntriesOf(checkedTexts);
}

// The structure is unchanged, so ids and rows stay valid and no renumber is needed.
void TagTree::setText(const TagNode& node, std::string text) {
    TagNode& target = mutableNode(node);
    TreeChange change{TreeChange::Kind::Text, &target, target.m_parent, target.m_row, {}};
    notifyBefore(change);
    target.m_text = std::move(text);
    notifyAfter(change);
}

// other's m_order is taken as it is, so other must already be numbered. The bar notification
// compares against the text held before the swap.
void TagTree::replaceWith(TagTree other) {
    TreeChange change{TreeChange::Kind::Reset, nullptr, nullptr, 0, {}};
    notifyBefore(change);
    const std::string before = m_bar.text();
    m_root = std::move(other.m_root);
    m_order = std::move(other.m_order);
    m_bar = std::move(other.m_bar);
    notifyAfter(change);
    notifyBar(before);
}

// Destroying the top-level children frees the whole tree; renumber then leaves m_order empty.
void TagTree::clear() {
    TreeChange change{TreeChange::Kind::Reset, nullptr, nullptr, 0, {}};
    notifyBefore(change);
    m_root->m_children.clear();
    renumber();
    notifyAfter(change);
    const std::string before = m_bar.text();
    m_bar.clear();
    notifyBar(before);
}

// Example: the dragged tag is D at row 1 under P, with siblings [X,D,Y]. After Y gives toRow 3 and
// finalRow 2. Before X gives toRow 0 and finalRow 0. Before Y gives toRow 2, which is fromRow+1,
// so the result is nullopt.
std::optional<MovePlan> TagTree::planMove(const TagNode& dragged, const TagNode* target,
                                          DropPosition position) const {
    // contains also matches the node itself, so dropping onto itself is refused. Dropping into a
    // descendant would make the tag its own ancestor.
    if (target == nullptr || dragged.isRoot() || target->isRoot() || dragged.contains(*target)) {
        return std::nullopt;
    }
    MovePlan plan{&dragged, dragged.parent(), dragged.row(), nullptr, 0, 0};
    switch (position) {
        case DropPosition::Before:
            plan.toParent = target->parent();
            plan.toRow = target->row();
            break;
        case DropPosition::After:
            plan.toParent = target->parent();
            plan.toRow = target->row() + 1;
            break;
        case DropPosition::Onto:
            plan.toParent = target;
            plan.toRow = 0;
            break;
    }
    const bool sameParent = plan.toParent == plan.fromParent;
    // Before the next sibling, after the previous sibling, first child of its own parent when it
    // already is: the tag would land where it is.
    if (sameParent && (plan.toRow == plan.fromRow || plan.toRow == plan.fromRow + 1)) {
        return std::nullopt;
    }
    // When the tag moves down within the same parent, taking it out first shifts the later
    // siblings up by one row.
    plan.finalRow = sameParent && plan.toRow > plan.fromRow ? plan.toRow - 1 : plan.toRow;
    return plan;
}

// Indexes the rows directly, so the plan must come from planMove on the tree as it is now, with no
// edit in between. The moved subtree keeps its texts and check states, so the bar is not touched.
void TagTree::applyMove(const MovePlan& plan) {
    TagNode& node = mutableNode(*plan.node);
    TagNode& from = mutableNode(*plan.fromParent);
    TagNode& to = mutableNode(*plan.toParent);
    TreeChange change{TreeChange::Kind::Move, &node, &from, plan.fromRow, plan};
    notifyBefore(change);
    auto owned = std::move(from.m_children[static_cast<size_t>(plan.fromRow)]);
    from.m_children.erase(from.m_children.begin() + plan.fromRow);
    owned->m_parent = &to;
    to.m_children.insert(to.m_children.begin() + plan.finalRow, std::move(owned));
    renumber();
    notifyAfter(change);
}

// Any state other than Clear counts as checked, not only Included.
bool TagTree::anyChecked() const {
    return std::ranges::any_of(
        m_order, [](const TagNode* n) { return n->m_checkState != CheckState::Clear; });
}

// Tags can share a text; this tells the bar whether another tag with the same text is still
// checked.
bool TagTree::otherWithTextChecked(const TagNode& node) const {
    return std::ranges::any_of(m_order, [&node](const TagNode* n) {
        return n != &node && n->m_checkState != CheckState::Clear && n->m_text == node.m_text;
    });
}

// Runs after the subtree is gone, so stillChecked and anyChecked see only the remaining tags. A
// text that appears twice in the list is simply updated twice, and the observer hears about the
// bar once.
void TagTree::dropBarEntriesOf(const std::vector<std::string>& texts) {
    const std::string before = m_bar.text();
    for (const std::string& text : texts) {
        const bool stillChecked = std::ranges::any_of(m_order, [&text](const TagNode* n) {
            return n->m_checkState != CheckState::Clear && n->m_text == text;
        });
        m_bar.update(text, CheckState::Clear, anyChecked(), stillChecked);
    }
    notifyBar(before);
}

// The root has no check box and is ignored. The state is stored before the bar update so that
// anyChecked already sees it.
void TagTree::setCheckState(const TagNode& node, CheckState state) {
    TagNode& target = mutableNode(node);
    if (target.isRoot()) {
        return;
    }
    TreeChange change{TreeChange::Kind::Check, &target, target.m_parent, target.m_row, {}};
    notifyBefore(change);
    target.m_checkState = state;
    notifyAfter(change);
    const std::string before = m_bar.text();
    m_bar.update(target.m_text, state, anyChecked(), otherWithTextChecked(target));
    notifyBar(before);
}

// A Check change with a null node tells the observer that every node's state may have changed.
void TagTree::clearAllChecks() {
    TreeChange change{TreeChange::Kind::Check, nullptr, nullptr, 0, {}};
    notifyBefore(change);
    for (TagNode* node : m_order) {
        node->m_checkState = CheckState::Clear;
    }
    notifyAfter(change);
    const std::string before = m_bar.text();
    m_bar.clear();
    notifyBar(before);
}

// Only Included tags start an entry. The seen set keeps each tag at its first place: with parent A
// and child B both included, the result is [A,B]; with only B included it is [B,A].
std::vector<const TagNode*> TagTree::checkedTags(bool withParents) const {
    std::vector<const TagNode*> chosen;
    std::unordered_set<const TagNode*> seen;
    auto take = [&](const TagNode* node) {
        if (seen.insert(node).second) {
            chosen.push_back(node);
        }
    };
    for (const TagNode* node : m_order) {
        if (node->m_checkState != CheckState::Included) {
            continue;
        }
        take(node);
        // The walk stops at the root, which every non-root node reaches through its parents.
        for (const TagNode* up = node->m_parent; withParents && !up->isRoot(); up = up->m_parent) {
            take(up);
        }
    }
    return chosen;
}

std::vector<std::string> TagTree::checkedTagTexts(bool withParents) const {
    std::vector<std::string> texts;
    for (const TagNode* node : checkedTags(withParents)) {
        texts.push_back(node->m_text);
    }
    return texts;
}

std::vector<const TagNode*> TagTree::tagsInState(CheckState state) const {
    std::vector<const TagNode*> nodes;
    std::ranges::copy_if(m_order, std::back_inserter(nodes),
                         [state](const TagNode* n) { return n->m_checkState == state; });
    return nodes;
}

// Matches substrings byte for byte. An empty text returns nothing, since it would otherwise match
// every tag.
std::vector<const TagNode*> TagTree::find(std::string_view text) const {
    std::vector<const TagNode*> found;
    if (text.empty()) {
        return found;
    }
    std::ranges::copy_if(m_order, std::back_inserter(found), [text](const TagNode* n) {
        return n->m_text.find(text) != std::string::npos;
    });
    return found;
}

// Zero or several matches leave every check state as it was; the caller gets the matches either
// way.
std::vector<const TagNode*> TagTree::findAndCheck(std::string_view text) {
    std::vector<const TagNode*> found = find(text);
    if (found.size() == 1) {
        setCheckState(*found.front(), CheckState::Included);
    }
    return found;
}

// The observer is optional; with none set, notifications are dropped.
void TagTree::notifyBefore(const TreeChange& change) {
    if (m_observer != nullptr) {
        m_observer->aboutToChange(change);
    }
}

void TagTree::notifyAfter(const TreeChange& change) {
    if (m_observer != nullptr) {
        m_observer->changed(change);
    }
}

// barChanged fires only when the bar text really differs from the text captured before the edit.
void TagTree::notifyBar(const std::string& before) {
    if (m_observer != nullptr && m_bar.text() != before) {
        m_observer->barChanged(m_bar.text());
    }
}

}  // namespace qm
