#include "core/dictionary/tag_tree.h"

#include <gtest/gtest.h>

#include <optional>

#include "tree_outline.h"

namespace qm {
namespace {

using test::outlineOf;
using test::tagNamed;
using test::treeFromOutline;

constexpr const char* kStart = "A(A1 A2 A3(A31)) B(B1) C";

// Every record must sit at its tree-order position with its parent's id.
void expectTreeOrder(const TagTree& tree) {
    const auto records = tree.records();
    EXPECT_EQ(firstOutOfTreeOrder(records), std::nullopt);
    for (const TagRecord& record : records) {
        const TagNode* node = tree.nodeAt(record.id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->id(), record.id);
        EXPECT_EQ(node->parent()->id(), record.parentId);
        EXPECT_EQ(node->parent()->child(node->row()), node);
    }
}

TEST(TagTree, RecordsAreInTreeOrderWithParentIds) {
    TagTree tree = treeFromOutline(kStart);
    const std::vector<TagRecord> expected{{-1, 0, "A"},  {0, 1, "A1"}, {0, 2, "A2"}, {0, 3, "A3"},
                                          {3, 4, "A31"}, {-1, 5, "B"}, {5, 6, "B1"}, {-1, 7, "C"}};
    EXPECT_EQ(tree.records(), expected);
    auto filled = TagTree::fromRecords(expected);
    ASSERT_TRUE(filled);
    EXPECT_EQ(outlineOf(*filled), kStart);
    EXPECT_EQ(filled->records(), expected);
}

TEST(TagTree, FillHangsEachRecordUnderTheRecordItNames) {
    // Out of tree order (C under A after B): filled as the fill rule says, then renumbered.
    auto filled = TagTree::fromRecords({{-1, 0, "A"}, {-1, 1, "B"}, {0, 2, "C"}});
    ASSERT_TRUE(filled);
    EXPECT_EQ(outlineOf(*filled), "A(C) B");
    expectTreeOrder(*filled);

    for (int badParent : {2, 5, -2}) {
        auto bad = TagTree::fromRecords({{-1, 0, "A"}, {-1, 1, "B"}, {badParent, 2, "C"}});
        ASSERT_FALSE(bad) << badParent;
        EXPECT_EQ(bad.error().code, ErrorCode::InvalidData);
    }
}

TEST(TagTree, IdsAfterInsertAndDelete) {
    struct Case {
        const char* name;
        std::function<void(TagTree&)> edit;
        const char* outline;
        std::vector<int> ids;  // 本ID of A, B, C, in that order
    };
    const Case cases[] = {
        {"child of A3",
         [](TagTree& t) { t.addTag(&tagNamed(t, "A3"), "N"); },
         "A(A1 A2 A3(A31 N)) B(B1) C",
         {0, 6, 8}},
        {"sibling of B1",
         [](TagTree& t) { t.addTag(tagNamed(t, "B1").parent(), "N"); },
         "A(A1 A2 A3(A31)) B(B1 N) C",
         {0, 5, 8}},
        {"sibling of a top-level tag",
         [](TagTree& t) { t.addTag(tagNamed(t, "B").parent(), "N"); },
         "A(A1 A2 A3(A31)) B(B1) C N",
         {0, 5, 7}},
        {"top level",
         [](TagTree& t) { t.addTag(nullptr, "N"); },
         "A(A1 A2 A3(A31)) B(B1) C N",
         {0, 5, 7}},
        {"delete a middle tag with descendants",
         [](TagTree& t) { t.removeTag(tagNamed(t, "A3")); },
         "A(A1 A2) B(B1) C",
         {0, 3, 5}},
        {"delete a leaf",
         [](TagTree& t) { t.removeTag(tagNamed(t, "A1")); },
         "A(A2 A3(A31)) B(B1) C",
         {0, 4, 6}},
        {"delete the first top-level tag",
         [](TagTree& t) { t.removeTag(tagNamed(t, "A")); },
         "B(B1) C",
         {-1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TagTree tree = treeFromOutline(kStart);
        c.edit(tree);
        EXPECT_EQ(outlineOf(tree), c.outline);
        expectTreeOrder(tree);
        std::vector<int> ids;
        for (const char* text : {"A", "B", "C"}) {
            auto found = tree.find(text);
            ids.push_back(!found.empty() && found.front()->text() == text ? found.front()->id()
                                                                          : -1);
        }
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(TagTree, EveryKindOfDrop) {
    struct Case {
        const char* dragged;
        const char* target;  // nullptr: no target
        DropPosition position;
        const char* outline;  // nullptr: the drop moves nothing
    };
    using enum DropPosition;
    const Case cases[] = {
        {"A2", "A1", Before, "A(A2 A1 A3(A31)) B(B1) C"},
        {"A1", "A2", After, "A(A2 A1 A3(A31)) B(B1) C"},
        {"A2", "A", Onto, "A(A2 A1 A3(A31)) B(B1) C"},
        {"A3", "B", Onto, "A(A1 A2) B(A3(A31) B1) C"},
        {"B", "A", Onto, "A(B(B1) A1 A2 A3(A31)) C"},
        {"C", "A", Before, "C A(A1 A2 A3(A31)) B(B1)"},
        {"A", "C", After, "B(B1) C A(A1 A2 A3(A31))"},
        {"A", "B", After, "B(B1) A(A1 A2 A3(A31)) C"},
        {"C", "B", Before, "A(A1 A2 A3(A31)) C B(B1)"},
        {"B1", "A3", After, "A(A1 A2 A3(A31) B1) B C"},  // after a tag with children: its sibling
        {"A31", "A", Before, "A31 A(A1 A2 A3) B(B1) C"},
        {"A1", "A31", After, "A(A2 A3(A31 A1)) B(B1) C"},
        {"B1", "A31", Onto, "A(A1 A2 A3(A31(B1))) B C"},
        // Drops that move nothing.
        {"A1", "A2", Before, nullptr},  // before its next sibling
        {"A2", "A1", After, nullptr},   // after its previous sibling
        {"A1", "A", Onto, nullptr},     // onto its parent while already the first child
        {"A", "A", Onto, nullptr},      // onto itself
        {"A", "A", Before, nullptr},
        {"A", "A", After, nullptr},
        {"A", "A31", Onto, nullptr},  // onto a descendant
        {"A", "A1", Before, nullptr},
        {"A", "A3", After, nullptr},
        {"A", nullptr, After, nullptr},  // no target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dragged) + " -> " + (c.target ? c.target : "none") + " " +
                     std::to_string(static_cast<int>(c.position)));
        TagTree tree = treeFromOutline(kStart);
        const TagNode& dragged = tagNamed(tree, c.dragged);
        auto plan =
            tree.planMove(dragged, c.target ? &tagNamed(tree, c.target) : nullptr, c.position);
        if (c.outline == nullptr) {
            EXPECT_FALSE(plan);
            continue;
        }
        ASSERT_TRUE(plan);
        tree.applyMove(*plan);
        EXPECT_EQ(outlineOf(tree), c.outline);
        expectTreeOrder(tree);
        EXPECT_EQ(&tagNamed(tree, c.dragged), &dragged);  // the same node, moved
        EXPECT_EQ(dragged.row(), plan->finalRow);
    }
}

TEST(TagTree, MovedTagsKeepCheckStatesAndIdsFollowTheMove) {
    TagTree tree = treeFromOutline(kStart);
    tree.setCheckState(tagNamed(tree, "A31"), CheckState::Included);
    tree.applyMove(*tree.planMove(tagNamed(tree, "A3"), &tagNamed(tree, "B"), DropPosition::Onto));
    const std::vector<TagRecord> expected{{-1, 0, "A"}, {0, 1, "A1"},  {0, 2, "A2"}, {-1, 3, "B"},
                                          {3, 4, "A3"}, {4, 5, "A31"}, {3, 6, "B1"}, {-1, 7, "C"}};
    EXPECT_EQ(tree.records(), expected);
    EXPECT_EQ(tagNamed(tree, "A31").checkState(), CheckState::Included);
    EXPECT_EQ(tree.barText(), "+A31");
}

struct Recorder : TagTreeObserver {
    std::vector<std::string> events;
    void aboutToChange(const TreeChange& c) override { events.push_back("before " + describe(c)); }
    void changed(const TreeChange& c) override { events.push_back("after " + describe(c)); }
    void barChanged(const std::string& text) override { events.push_back("bar " + text); }
    static std::string describe(const TreeChange& c) {
        auto name = [](const TagNode* n) {
            return n == nullptr ? "-" : n->isRoot() ? "root" : n->text();
        };
        switch (c.kind) {
            case TreeChange::Kind::Insert:
                return "insert " + name(c.node) + " at " + name(c.parent) + ":" +
                       std::to_string(c.row);
            case TreeChange::Kind::Remove:
                return "remove " + name(c.parent) + ":" + std::to_string(c.row);
            case TreeChange::Kind::Move:
                return "move " + name(c.move.fromParent) + ":" + std::to_string(c.move.fromRow) +
                       " to " + name(c.move.toParent) + ":" + std::to_string(c.move.toRow);
            case TreeChange::Kind::Text:
                return "text " + name(c.node);
            case TreeChange::Kind::Check:
                return "check " + name(c.node);
            case TreeChange::Kind::Reset:
                return "reset";
        }
        return {};
    }
};

TEST(TagTree, ObserverHearsChangesInViewModelTerms) {
    TagTree tree = treeFromOutline(kStart);
    Recorder recorder;
    tree.setObserver(&recorder);
    tree.addTag(&tagNamed(tree, "B"), "N");
    // Moving down among siblings: the destination row counts the rows before the node leaves.
    tree.applyMove(
        *tree.planMove(tagNamed(tree, "A1"), &tagNamed(tree, "A2"), DropPosition::After));
    tree.setText(tagNamed(tree, "C"), "D");
    tree.setCheckState(tagNamed(tree, "D"), CheckState::Excluded);
    tree.removeTag(tagNamed(tree, "D"));
    const std::vector<std::string> expected{
        "before insert - at B:1", "after insert N at B:1", "before move A:0 to A:2",
        "after move A:0 to A:2",  "before text C",         "after text D",
        "before check D",         "after check D",         "bar -D",
        "before remove root:2",   "after remove root:2",   "bar "};
    EXPECT_EQ(recorder.events, expected);
}

TEST(TagTree, CopyIsDeepAndCarriesNoObserver) {
    TagTree tree = treeFromOutline(kStart);
    Recorder recorder;
    tree.setObserver(&recorder);
    TagTree copy = tree;
    copy.removeTag(tagNamed(copy, "A"));
    EXPECT_EQ(outlineOf(tree), kStart);
    EXPECT_EQ(outlineOf(copy), "B(B1) C");
    EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
}  // namespace qm
