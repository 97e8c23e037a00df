#include "tree_outline.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::test {

TagTree treeFromOutline(std::string_view outline) {
    TagTree tree;
    std::vector<const TagNode*> parents{nullptr};
    const TagNode* last = nullptr;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) {
            last = &tree.addTag(parents.back(), word);
            word.clear();
        }
    };
    for (char c : outline) {
        if (c == ' ' || c == '(' || c == ')') {
            flush();
        }
        if (c == '(') {
            parents.push_back(last);
        } else if (c == ')') {
            parents.pop_back();
        } else if (c != ' ') {
            word += c;
        }
    }
    flush();
    return tree;
}

namespace {

void appendOutline(const TagNode& parent, std::string& out) {
    for (int row = 0; row < parent.childCount(); ++row) {
        const TagNode* child = parent.child(row);
        if (row > 0) {
            out += ' ';
        }
        out += child->text();
        if (child->childCount() > 0) {
            out += '(';
            appendOutline(*child, out);
            out += ')';
        }
    }
}

}  // namespace

std::string outlineOf(const TagTree& tree) {
    std::string out;
    appendOutline(tree.root(), out);
    return out;
}

const TagNode& tagNamed(const TagTree& tree, std::string_view text) {
    for (int id = 0; id < tree.size(); ++id) {
        if (tree.nodeAt(id)->text() == text) {
            return *tree.nodeAt(id);
        }
    }
    ADD_FAILURE() << "no tag " << text;
    return tree.root();
}

}  // namespace qm::test
