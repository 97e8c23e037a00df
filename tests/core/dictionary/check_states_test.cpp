// Check states, the checked-tags bar, the checked tag list and the find by text.
#include <gtest/gtest.h>

#include "core/dictionary/tag_tree.h"
#include "tree_outline.h"

namespace qm {
namespace {

using test::tagNamed;
using test::treeFromOutline;

// One step of a check-box sequence: the tag to set, the state to give it, and the whole bar text
// the tree must show right after that step.
struct Step {
    const char* tag;  // "X/合同" is the 合同 under X
    CheckState state;
    const char* bar;  // the bar text after the step
};

// Resolves a step's tag name; "X/合同" picks the first child of X because the outline holds two tags
// with the text 合同, and a lookup by text alone would not tell them apart.
const TagNode& tagAt(const TagTree& tree, std::string_view path) {
    if (path == "X/合同") {
        return *tagNamed(tree, "X").child(0);
    }
    return tagNamed(tree, path);
}

TEST(CheckBar, FollowsTheCheckBoxes) {
    using enum CheckState;
    // The expected bars show the rules: entries keep the order they were first added, a change
    // from + to - moves the entry to the end, and one entry stands for every tag with the same
    // text until all of them are clear.
    const std::vector<std::pair<const char*, std::vector<Step>>> sequences{
        {"a prefix of another text is its own entry",
         {{"合同审批", Included, "+合同审批"},
          {"合同", Included, "+合同审批+合同"},
          {"合同", Clear, "+合同审批"}}},
        {"included then excluded moves the entry to the end as -",
         {{"合同", Included, "+合同"},
          {"合同审批", Included, "+合同+合同审批"},
          {"合同", Excluded, "+合同审批-合同"}}},
        {"texts of several bytes and with - are removed whole",
         {{"2023-草稿", Included, "+2023-草稿"},
          {"合同", Excluded, "+2023-草稿-合同"},
          {"2023-草稿", Clear, "-合同"}}},
        {"the last cleared tag empties the bar",
         {{"合同", Included, "+合同"},
          {"合同审批", Excluded, "+合同-合同审批"},
          {"合同", Clear, "-合同审批"},
          {"合同审批", Clear, ""}}},
        {"including twice adds one entry",
         {{"合同", Included, "+合同"}, {"合同", Included, "+合同"}}},
        {"excluded then included shows + again",
         {{"合同", Excluded, "-合同"},
          {"合同审批", Included, "-合同+合同审批"},
          {"合同", Included, "+合同审批+合同"}}},
        {"two tags with one text share an entry until both are clear",
         {{"合同", Included, "+合同"},
          {"X/合同", Included, "+合同"},
          {"项目", Included, "+合同+项目"},
          {"合同", Clear, "+合同+项目"},
          {"X/合同", Clear, "+项目"}}},
    };
    for (const auto& [name, steps] : sequences) {
        SCOPED_TRACE(name);
        // Rebuilt for each sequence, so no check state carries over from one sequence to the next.
        TagTree tree = treeFromOutline("合同审批 合同 2023-草稿 X(合同) 项目");
        for (const Step& step : steps) {
            tree.setCheckState(tagAt(tree, step.tag), step.state);
            EXPECT_EQ(tree.barText(), step.bar) << step.tag;
            // Also confirms the tag itself holds the new state, not only the bar.
            EXPECT_EQ(tagAt(tree, step.tag).checkState(), step.state);
        }
    }
}

TEST(CheckBar, ClearingChecksOrDeletingTagsEmptiesTheirEntries) {
    TagTree tree = treeFromOutline("甲(乙) 丙");
    tree.setCheckState(tagNamed(tree, "乙"), CheckState::Included);
    tree.setCheckState(tagNamed(tree, "丙"), CheckState::Excluded);
    // bar().entries() holds the state and text pairs behind barText, in the order the checks were
    // made.
    EXPECT_EQ(tree.bar().entries(),
              (std::vector<BarEntry>{{CheckState::Included, "乙"}, {CheckState::Excluded, "丙"}}));
    // Removing 甲 takes its child 乙 with it, so the entry for 乙 goes while -丙 stays.
    tree.removeTag(tagNamed(tree, "甲"));
    EXPECT_EQ(tree.barText(), "-丙");
    tree.clearAllChecks();
    EXPECT_EQ(tree.barText(), "");
    EXPECT_TRUE(tree.tagsInState(CheckState::Excluded).empty());
}

TEST(CheckedTagList, IncludedTagsInTreeOrderWithAndWithoutParents) {
    struct Case {
        std::vector<std::pair<const char*, CheckState>> checks;
        std::vector<std::string> withParents;
        std::vector<std::string> withoutParents;
    };
    using enum CheckState;
    // In the outline 甲 holds 乙 and 丁, 乙 holds 丙, and 戊 is top level. Checked tags come in tree
    // order whatever order they were checked in. With parents, each is followed by its ancestors
    // nearest first and a tag already listed is not repeated: checking 丁 then 丙 gives 丙, 乙, 甲,
    // then only 丁. Excluded tags never appear.
    const Case cases[] = {
        {{{"乙", Included}}, {"乙", "甲"}, {"乙"}},
        {{{"乙", Included}, {"甲", Included}}, {"甲", "乙"}, {"甲", "乙"}},
        {{{"丁", Included}, {"丙", Included}}, {"丙", "乙", "甲", "丁"}, {"丙", "丁"}},
        {{{"戊", Included}, {"丙", Included}}, {"丙", "乙", "甲", "戊"}, {"丙", "戊"}},
        {{{"乙", Excluded}, {"戊", Excluded}}, {}, {}},
        {{{"丙", Excluded}, {"丁", Included}}, {"丁", "甲"}, {"丁"}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        TagTree tree = treeFromOutline("甲(乙(丙) 丁) 戊");
        for (auto [tag, state] : c.checks) {
            tree.setCheckState(tagNamed(tree, tag), state);
        }
        EXPECT_EQ(tree.checkedTagTexts(true), c.withParents);
        EXPECT_EQ(tree.checkedTagTexts(false), c.withoutParents);
    }
}

TEST(CheckedTagList, TagsWithTheSameTextAreListedOncePerTag) {
    TagTree tree = treeFromOutline("甲(合同) 乙(合同)");
    // child(0) picks each 合同 by position because both tags share the text.
    tree.setCheckState(*tagNamed(tree, "甲").child(0), CheckState::Included);
    tree.setCheckState(*tagNamed(tree, "乙").child(0), CheckState::Included);
    // Unlike the bar, equal texts are not merged here: each checked tag adds its own text and its
    // parent's.
    EXPECT_EQ(tree.checkedTagTexts(true), (std::vector<std::string>{"合同", "甲", "合同", "乙"}));
}

TEST(FindTag, MatchesContainedTextAndChecksASingleMatch) {
    struct Case {
        const char* text;
        std::vector<std::string> found;
        const char* bar;
    };
    // Matching is by contained text, so 审批 hits 合同审批. Every match is returned, but only a single
    // match is checked and put on the bar; an empty text finds nothing.
    const Case cases[] = {
        {"合同", {"合同", "合同审批"}, ""},  // two matches: both flash, neither is checked
        {"审批", {"合同审批"}, "+合同审批"},
        {"abc", {"abc"}, "+abc"},  // case sensitive: ABC does not match
        {"", {}, ""},
        {"无", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TagTree tree = treeFromOutline("项目(合同) 合同审批 ABC abc");
        std::vector<std::string> texts;
        for (const TagNode* node : tree.findAndCheck(c.text)) {
            texts.push_back(node->text());
        }
        EXPECT_EQ(texts, c.found);
        EXPECT_EQ(tree.barText(), c.bar);
        // Exactly one tag is included after a single match, none otherwise.
        EXPECT_EQ(tree.tagsInState(CheckState::Included).size(), c.found.size() == 1 ? 1u : 0u);
    }
}

TEST(FindTag, ASingleMatchAlreadyShownIsNotAddedTwice) {
    TagTree tree = treeFromOutline("合同 项目");
    tree.setCheckState(tagNamed(tree, "合同"), CheckState::Included);
    // The single match is already included, so checking it again leaves one +合同 entry.
    tree.findAndCheck("合");
    EXPECT_EQ(tree.barText(), "+合同");
}

}  // namespace
}  // namespace qm
