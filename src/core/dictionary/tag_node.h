// One tag of the tag tree, read-only for everyone but the tree. Nodes keep their address for as
// long as they exist (a move re-links the node rather than copying it), so a view model can keep
// a pointer to one; ids and rows are renumbered after every change of structure.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qm {

// The three states of a tag's check box.
enum class CheckState : int { Clear = 0, Included = 1, Excluded = 2 };

class TagNode {
public:
    TagNode() = default;
    TagNode(const TagNode&) = delete;
    TagNode& operator=(const TagNode&) = delete;

    int id() const { return m_id; }              // 本ID: position in tree order; -1 for the root
    int parentId() const { return m_parentId; }  // 父ID: the parent's id, -1 at the top level
    const std::string& text() const { return m_text; }
    CheckState checkState() const { return m_checkState; }

    // The root for a top-level tag; nullptr for the root itself.
    const TagNode* parent() const { return m_parent; }
    bool isRoot() const { return m_parent == nullptr; }
    int row() const { return m_row; }  // position among the parent's children
    int childCount() const { return static_cast<int>(m_children.size()); }
    const TagNode* child(int row) const { return m_children.at(static_cast<size_t>(row)).get(); }
    // True when this node is `other` or one of its ancestors.
    bool contains(const TagNode& other) const;

private:
    friend class TagTree;

    int m_id = -1;
    int m_parentId = -1;
    int m_row = 0;
    std::string m_text;
    CheckState m_checkState = CheckState::Clear;
    TagNode* m_parent = nullptr;
    std::vector<std::unique_ptr<TagNode>> m_children;
};

inline bool TagNode::contains(const TagNode& other) const {
    for (const TagNode* node = &other; node != nullptr; node = node->m_parent) {
        if (node == this) {
            return true;
        }
    }
    return false;
}

}  // namespace qm
