// The pure rules of the tagging commands: refusal texts, selection checks, the row text after an
// add, removing one element from a stored record, and the typed-tag check.
#include <gtest/gtest.h>

#include "core/tagging/add_tags.h"
#include "core/tagging/remove_tags.h"
#include "core/tagging/selection.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using Reason = Refusal::Reason;

// The command line prints these; the window's sentences live in the GUI's text table.
TEST(TaggingRules, RefusalsCarryEnglishMessagesAsInvalidArguments) {
    const std::pair<Reason, std::string_view> cases[] = {
        {Reason::NoCheckedTag, "at least one tag is needed"},
        {Reason::NoCheckedTagForFiles, "at least one tag is needed"},
        {Reason::MixedSelection, "files and folders cannot be given together"},
        {Reason::KindMarker, "the kind marker is reserved and cannot be removed"},
        {Reason::SingleFile, "this works on one file at a time"},
        {Reason::SingleFileInResults, "this works on one file at a time"},
        {Reason::SingleFolder, "this works on one folder at a time"},
        {Reason::PlusInTag, "\"+\" is reserved and cannot be part of a tag"},
        {Reason::BracketInTag, "\"[\" and \"]\" are reserved and cannot be part of a tag"},
        {Reason::EmptyTag, "a tag cannot be empty"},
        {Reason::ControlInTag,
         "a tag cannot hold a line break, a tab or another control character"},
    };
    for (const auto& [reason, text] : cases) {
        Refusal refusal{reason};
        EXPECT_EQ(refusal.message(), text);
        EXPECT_EQ(refusal.error().message, text);
        EXPECT_EQ(refusal.error().code, ErrorCode::InvalidArgument);
    }
}

TEST(TaggingRules, ParentTagsOnlyInTheFileListWithTheOption) {
    EXPECT_TRUE(addsParentTags(ShownList::FileList, true));
    EXPECT_FALSE(addsParentTags(ShownList::FileList, false));
    EXPECT_FALSE(addsParentTags(ShownList::SearchResults, true));
    EXPECT_FALSE(addsParentTags(ShownList::SearchResults, false));
}

TEST(TaggingRules, SelectionKindRefusesFilesWithFolders) {
    test::TempDir dir;
    test::writeBytes(dir / "a", "x");
    test::writeBytes(dir / "b", "x");
    std::filesystem::create_directory(dir / "f");
    std::filesystem::create_directory(dir / "g");
    const auto gone = dir / "gone";
    EXPECT_EQ(selectionKind({dir / "a", dir / "b", gone}).value(), ObjectKind::File);
    EXPECT_EQ(selectionKind({gone, dir / "f", dir / "g"}).value(), ObjectKind::Folder);
    EXPECT_EQ(selectionKind({gone}).value(), std::nullopt);
    EXPECT_EQ(selectionKind({}).value(), std::nullopt);
    auto mixed = selectionKind({dir / "a", gone, dir / "f"});
    ASSERT_FALSE(mixed);
    EXPECT_EQ(mixed.error().reason, Reason::MixedSelection);
}

TEST(TaggingRules, SingleTagRemovalNeedsOneObjectWhereTheListAsksForIt) {
    struct Case {
        ShownList list;
        ObjectKind kind;
        size_t rows;
        std::optional<Reason> refused;
    };
    const Case cases[] = {
        {ShownList::FileList, ObjectKind::File, 1, {}},
        {ShownList::FileList, ObjectKind::File, 2, Reason::SingleFile},
        {ShownList::SearchResults, ObjectKind::File, 3, Reason::SingleFileInResults},
        {ShownList::SearchResults, ObjectKind::Folder, 2, Reason::SingleFolder},
        {ShownList::SearchResults, ObjectKind::Folder, 1, {}},
        // The file list acts on its current row whatever else is selected.
        {ShownList::FileList, ObjectKind::Folder, 5, {}},
        {ShownList::FileList, ObjectKind::File, 0, {}},
    };
    for (const auto& c : cases) {
        auto checked = checkSingleTagRemoval(c.list, c.kind, c.rows);
        if (c.refused) {
            ASSERT_FALSE(checked) << c.rows;
            EXPECT_EQ(checked.error().reason, *c.refused);
        } else {
            EXPECT_TRUE(checked) << c.rows;
        }
    }
}

TEST(TaggingRules, RowTextAfterAddKeepsRepeatsOnlyForSearchFileRowsOfTheListSources) {
    const std::string stored = "<文件>+甲+<文件>+甲+乙++";
    struct Case {
        ShownList list;
        AddSource source;
        ObjectKind kind;
        std::string row;
    };
    const std::string tidy = "<文件>+甲+乙";
    const std::string trimmed = "<文件>+甲+<文件>+甲+乙";
    const Case cases[] = {
        {ShownList::FileList, AddSource::CheckedTags, ObjectKind::File, tidy},
        {ShownList::FileList, AddSource::QuickTag, ObjectKind::File, tidy},
        {ShownList::SearchResults, AddSource::CheckedTags, ObjectKind::File, trimmed},
        {ShownList::SearchResults, AddSource::QuickTag, ObjectKind::File, trimmed},
        {ShownList::SearchResults, AddSource::TagTreeItem, ObjectKind::File, trimmed},
        {ShownList::SearchResults, AddSource::ManualEntry, ObjectKind::File, tidy},
        {ShownList::SearchResults, AddSource::CheckedTags, ObjectKind::Folder, tidy},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addedRowText({c.list, c.source}, c.kind, stored), c.row);
    }
}

TEST(TaggingRules, WithoutElementRemovesExactElementsOnly) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"<文件>+甲+乙", "甲", "<文件>+乙"},
        {"<文件>+甲+乙+<文件>+甲+", "甲", "<文件>+乙+<文件>+"},   // every copy, trailing "+" kept
        {"<文件>+甲+甲乙+Abc+abc", "甲", "<文件>+甲乙+Abc+abc"},  // longer tag stays
        {"<文件>+甲+Abc+abc", "abc", "<文件>+甲+Abc"},            // case counts
        {"<文件>+甲", "乙", "<文件>+甲"},
        {"<文件>+甲", "甲", "<文件>"},
        {"", "甲", ""},
        {"<文件>+甲++乙", "乙", "<文件>+甲+"},
    };
    for (const auto& [stored, tag, left] : cases) {
        EXPECT_EQ(withoutElement(stored, tag), left) << stored << " - " << tag;
    }
}

TEST(TaggingRules, TypedTagsRefusePlusBracketsAndEmptyText) {
    const std::pair<std::string, std::optional<Reason>> cases[] = {
        {"合同", {}},
        {"a b", {}},
        {"甲+乙", Reason::PlusInTag},
        {"+", Reason::PlusInTag},
        {"[甲]", Reason::BracketInTag},
        {"甲]", Reason::BracketInTag},
        {"", Reason::EmptyTag},
        {"甲\n乙", Reason::ControlInTag},
        {"甲\t", Reason::ControlInTag},
        {"\x1b[0m", Reason::BracketInTag},  // brackets are checked first
        {"a\x01", Reason::ControlInTag},
    };
    for (const auto& [text, reason] : cases) {
        auto checked = checkManualTag(text);
        if (reason) {
            ASSERT_FALSE(checked) << text;
            EXPECT_EQ(checked.error().reason, *reason);
        } else {
            EXPECT_TRUE(checked) << text;
        }
    }
}

}  // namespace
}  // namespace qm
