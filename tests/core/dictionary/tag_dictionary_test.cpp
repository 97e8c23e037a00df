/*
 * Tests TagDictionary, which keeps a TagTree of tags together with the TagDatabase file that
 * stores them; an edit shows in the tree only when its write succeeds. The Fixture places the file
 * under a temporary home folder through dictionary::databasePath, routes the dictionaries it makes
 * through a FailingFileIo over the system file access, and restart opens a second dictionary on
 * the real access to show what a new start would load. The tests cover creation on first open,
 * refused texts, failed writes, a dictionary left closed by a wrong password, text export and
 * import, clearing, and two dictionaries on one file, where the stale one gets Conflict and
 * reloads.
 */
#include "core/dictionary/tag_dictionary.h"

#include <gtest/gtest.h>

#include "core/platform/codepage.h"
#include "support/failing_platform.h"
#include "support/temp_dir.h"
#include "tree_outline.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::ok;
using test::outlineOf;
using test::tagNamed;

struct Fixture {
    test::TempDir home;
    std::unique_ptr<FileIo> real = makeSystemFileIo();
    test::FailingFileIo io{*real};
    fs::path file = dictionary::databasePath(home.path());
    fs::path text = dictionary::textFilePath(home.path());

    // The smallest key-derivation limits keep password tests fast.
    static TagDatabaseOptions fastKeys() {
        TagDatabaseOptions options;
        options.kdf = sealed::KdfLimits::minimum();
        return options;
    }
    // Dictionaries made here go through io, so a rule set on io makes their file access fail.
    TagDictionary make() { return TagDictionary(io, file, fastKeys()); }
    // The tree a restart shows.
    std::string restart(std::string_view password = {}) {
        TagDictionary again(*real, file);
        auto opened = again.open(password);
        EXPECT_TRUE(opened) << opened.error().message;
        return outlineOf(again.tree());
    }
    // Builds the dictionary from an outline through the dictionary's own edits.
    void fill(TagDictionary& dict, std::string_view outline) {
        // Adds the outline's records in order through the dictionary's own edits; a child's parent
        // is found by parentId, which relies on the dictionary numbering tags in the same tree
        // order as the outline tree, parents before children.
        TagTree wanted = test::treeFromOutline(outline);
        for (const TagRecord& r : wanted.records()) {
            auto added = r.parentId < 0 ? dict.addTopLevelTag(r.text)
                                        : dict.addChildTag(*dict.tree().nodeAt(r.parentId), r.text);
            ASSERT_TRUE(added) << added.error().message;
        }
    }
};

TEST(TagDictionary, FirstOpenCreatesAnEmptyDictionary) {
    Fixture f;
    TagDictionary dict = f.make();
    ASSERT_TRUE(dict.open(""));
    EXPECT_TRUE(fs::exists(f.file));
    EXPECT_TRUE(dict.isStored());
    EXPECT_EQ(dict.tree().size(), 0);
}

TEST(TagDictionary, EveryEditIsStoredAndARestartShowsTheSameTree) {
    Fixture f;
    TagDictionary dict = f.make();
    ASSERT_TRUE(dict.open(""));
    f.fill(dict, "A(A1 A2 A3(A31)) B(B1) C");
    EXPECT_EQ(f.restart(), "A(A1 A2 A3(A31)) B(B1) C");

    // Ids follow tree order: A is 0, A1 1, A2 2, A3 3, A31 4, so a sibling placed after A's last
    // descendant gets id 5 and the default text 新标签.
    auto sibling = dict.addSiblingTag(tagNamed(dict.tree(), "A1"));
    ASSERT_TRUE(sibling);
    EXPECT_EQ((*sibling)->text(), "新标签");
    EXPECT_EQ((*sibling)->id(), 5);
    ASSERT_TRUE(dict.setTagText(**sibling, "A4"));
    EXPECT_EQ(f.restart(), "A(A1 A2 A3(A31) A4) B(B1) C");

    ASSERT_TRUE(dict.removeTag(tagNamed(dict.tree(), "A2")));  // renumbers every later tag
    EXPECT_EQ(f.restart(), "A(A1 A3(A31) A4) B(B1) C");
    // After A2 goes, A is 0, A1 1, A3 2, A31 3, A4 4, B 5, B1 6 and C 7.
    EXPECT_EQ(tagNamed(dict.tree(), "C").id(), 7);

    // Onto makes C a child of A3, placed before A31.
    EXPECT_TRUE(ok(dict.moveTag(tagNamed(dict.tree(), "C"), &tagNamed(dict.tree(), "A3"),
                                DropPosition::Onto)));
    EXPECT_EQ(f.restart(), "A(A1 A3(C A31) A4) B(B1)");
    // A drop onto a descendant moves and writes nothing.
    EXPECT_FALSE(ok(dict.moveTag(tagNamed(dict.tree(), "A"), &tagNamed(dict.tree(), "C"),
                                 DropPosition::After)));

    // The long text is stored whole, past the declared column width.
    auto child =
        dict.addChildTag(tagNamed(dict.tree(), "B1"), "一个超过二十个字节的很长很长的标签内容");
    ASSERT_TRUE(child);
    EXPECT_EQ(f.restart(), "A(A1 A3(C A31) A4) B(B1(一个超过二十个字节的很长很长的标签内容))");

    ASSERT_TRUE(dict.clearAllTags());
    EXPECT_EQ(f.restart(), "");
}

TEST(TagDictionary, RefusedTextsWriteNothing) {
    Fixture f;
    TagDictionary dict = f.make();
    ASSERT_TRUE(dict.open(""));
    f.fill(dict, "合同");
    const std::string before = test::readBytes(f.file);
    // Empty text, square brackets and a line break are each refused with InvalidArgument, and
    // neither the file bytes nor the tree change.
    for (const char* text : {"", "a[b", "]", "two\nlines"}) {
        auto edited = dict.setTagText(tagNamed(dict.tree(), "合同"), text);
        ASSERT_FALSE(edited) << text;
        EXPECT_EQ(edited.error().code, ErrorCode::InvalidArgument);
    }
    // The empty text gets its own message.
    EXPECT_EQ(dict.setTagText(tagNamed(dict.tree(), "合同"), "").error().message,
              "标签内容不能为空！");
    EXPECT_EQ(test::readBytes(f.file), before);
    EXPECT_EQ(outlineOf(dict.tree()), "合同");
    ASSERT_TRUE(dict.setTagText(tagNamed(dict.tree(), "合同"), "a+b"));  // "+" is allowed here
    EXPECT_EQ(f.restart(), "a+b");
}

TEST(TagDictionary, AFailedWriteLeavesTreeAndFileAsTheyWere) {
    Fixture f;
    TagDictionary dict = f.make();
    ASSERT_TRUE(dict.open(""));
    f.fill(dict, "A(A1) B");
    // Sealed, so every edit below writes taglist.edb and meets the injected failure.
    ASSERT_TRUE(dict.setPassword("pw"));
    const std::string bytes = test::readBytes(f.file);
    f.io.setRule(test::failOn(test::Op::Write, "taglist.edb", ErrorCode::VolumeFull));

    // Every kind of edit is tried; each fails with VolumeFull and leaves the outline as before, so
    // the next one starts from the same tree.
    const std::vector<std::pair<const char*, std::function<Result<void>(TagDictionary&)>>> edits{
        {"add",
         [](TagDictionary& d) -> Result<void> {
             auto added = d.addTopLevelTag();
             return added ? Result<void>{} : std::unexpected(added.error());
         }},
        {"text", [](TagDictionary& d) { return d.setTagText(tagNamed(d.tree(), "B"), "X"); }},
        {"remove", [](TagDictionary& d) { return d.removeTag(tagNamed(d.tree(), "A")); }},
        {"move",
         [](TagDictionary& d) -> Result<void> {
             auto moved =
                 d.moveTag(tagNamed(d.tree(), "B"), &tagNamed(d.tree(), "A"), DropPosition::Onto);
             return moved ? Result<void>{} : std::unexpected(moved.error());
         }},
        {"clear", [](TagDictionary& d) { return d.clearAllTags(); }},
    };
    for (const auto& [name, edit] : edits) {
        auto done = edit(dict);
        ASSERT_FALSE(done) << name;
        EXPECT_EQ(done.error().code, ErrorCode::VolumeFull) << name;
        EXPECT_EQ(outlineOf(dict.tree()), "A(A1) B") << name;
    }
    EXPECT_EQ(test::readBytes(f.file), bytes);
    f.io.setRule({});
    // With the rule lifted, a fresh open with pw still shows the old tree.
    EXPECT_EQ(f.restart("pw"), "A(A1) B");
}

TEST(TagDictionary, AClosedDictionaryRefusesEditsButKeepsChecks) {
    Fixture f;
    {
        // Ends at the closing brace, so the file is written and this dictionary gone before the
        // next opens it.
        TagDictionary dict = f.make();
        ASSERT_TRUE(dict.open(""));
        f.fill(dict, "A B");
        ASSERT_TRUE(dict.setPassword("pw"));
    }
    const std::string bytes = test::readBytes(f.file);
    TagDictionary dict = f.make();
    // A wrong password leaves the dictionary closed with an empty tree.
    auto opened = dict.open("wrong");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, ErrorCode::WrongPassword);
    EXPECT_FALSE(dict.isStored());
    EXPECT_EQ(dict.tree().size(), 0);

    // Edits, the password change, import and export all fail with NotOpen; the refused tag stays
    // out of the tree and no text file is written.
    auto added = dict.addTopLevelTag("C");
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().code, ErrorCode::NotOpen);
    EXPECT_EQ(dict.tree().size(), 0);  // not shown as if it were stored
    EXPECT_EQ(dict.clearAllTags().error().code, ErrorCode::NotOpen);
    EXPECT_EQ(dict.setPassword("").error().code, ErrorCode::NotOpen);
    EXPECT_EQ(dict.importTextFile(f.text).error().code, ErrorCode::NotOpen);
    EXPECT_EQ(dict.exportTextFile(f.text).error().code, ErrorCode::NotOpen);
    EXPECT_FALSE(fs::exists(f.text));
    EXPECT_EQ(test::readBytes(f.file), bytes);

    // The same dictionary still opens with the right password.
    ASSERT_TRUE(dict.open("pw"));
    EXPECT_EQ(outlineOf(dict.tree()), "A B");
}

TEST(TagDictionary, ExportThenImportGivesTheSameRecords) {
    Fixture f;
    TagDictionary dict = f.make();
    ASSERT_TRUE(dict.open(""));
    // "a,b" holds a comma, the field separator of the export.
    f.fill(dict, "项目(合同(a,b) 一个超过二十个字节的很长很长的标签内容) 其他");
    const auto before = ok(dict.database().loadAll());
    ASSERT_TRUE(dict.exportTextFile(f.text));
    // The export is a header line, then one line per record as parent id, own id and text, each
    // ending in CRLF and encoded through codepage::encode; the text keeps everything after the
    // second comma, so a,b comes back whole.
    EXPECT_EQ(test::readBytes(f.text),
              codepage::encode("父ID,本ID,标签内容\r\n-1,0,项目\r\n0,1,合同\r\n1,2,a,b\r\n"
                               "0,3,一个超过二十个字节的很长很长的标签内容\r\n-1,4,其他\r\n"));

    ASSERT_TRUE(dict.clearAllTags());
    auto imported = dict.importTextFile(f.text);
    ASSERT_TRUE(imported) << imported.error().message;
    // The import returns the number of records it read.
    EXPECT_EQ(*imported, 5u);
    EXPECT_EQ(ok(dict.database().loadAll()), before);
    // The tree shows the imported tags at once, so the next edit cannot write the old ones back.
    EXPECT_EQ(outlineOf(dict.tree()),
              "项目(合同(a,b) 一个超过二十个字节的很长很长的标签内容) 其他");
}

TEST(TagDictionary, ABadOrMissingImportFileChangesNothing) {
    Fixture f;
    TagDictionary dict = f.make();
    ASSERT_TRUE(dict.open(""));
    f.fill(dict, "A(A1) B");
    const std::string bytes = test::readBytes(f.file);

    // No text file yet, so NotFound.
    EXPECT_EQ(dict.importTextFile(f.text).error().code, ErrorCode::NotFound);
    // A line with no text, an own id out of sequence and a text in square brackets each make the
    // import fail with InvalidData.
    const std::string badFiles[] = {"-1,0,X\r\n0,1\r\n", "-1,0,X\r\n-1,5,Y\r\n",
                                    "-1,0,X\r\n0,1,[Y]\r\n"};
    for (const std::string& bad : badFiles) {
        test::writeBytes(f.text, bad);
        auto imported = dict.importTextFile(f.text);
        ASSERT_FALSE(imported) << bad;
        EXPECT_EQ(imported.error().code, ErrorCode::InvalidData);
    }
    test::writeBytes(f.text, "-1,0,X\r\n");
    // A failed read of the text file is passed up as AccessDenied, and the database file and tree
    // stay as they were.
    f.io.setRule(test::failOn(test::Op::Read, "taglist.txt"));
    EXPECT_EQ(dict.importTextFile(f.text).error().code, ErrorCode::AccessDenied);
    EXPECT_EQ(test::readBytes(f.file), bytes);
    EXPECT_EQ(outlineOf(dict.tree()), "A(A1) B");
}

TEST(TagDictionary, AFailedExportKeepsTheOldTextFile) {
    Fixture f;
    TagDictionary dict = f.make();
    ASSERT_TRUE(dict.open(""));
    f.fill(dict, "A");
    test::writeBytes(f.text, "previous export");
    f.io.setRule(test::failOn(test::Op::Write, "taglist.txt", ErrorCode::VolumeFull));
    // The failed export leaves the previous text file in place.
    EXPECT_EQ(dict.exportTextFile(f.text).error().code, ErrorCode::VolumeFull);
    EXPECT_EQ(test::readBytes(f.text), "previous export");
}

TEST(TagDictionary, ClearingTheDatabaseEmptiesTreeAndTable) {
    Fixture f;
    TagDictionary dict = f.make();
    ASSERT_TRUE(dict.open(""));
    f.fill(dict, "A(A1) B");
    // A check set before clearing, so the empty bar afterwards shows clearDatabase drops checks
    // too.
    dict.setCheckState(tagNamed(dict.tree(), "A1"), CheckState::Included);
    ASSERT_TRUE(dict.clearDatabase());
    EXPECT_EQ(dict.tree().size(), 0);
    EXPECT_EQ(dict.tree().barText(), "");
    EXPECT_EQ(ok(dict.database().count()), 0);
    EXPECT_EQ(f.restart(), "");
}

// Compacting rewrites the file after the import or the clear has stored it; that is this
// dictionary's own change, so the next edit must go through rather than meet a Conflict.
TEST(TagDictionary, ItsOwnImportOrClearIsNoOtherProgramsChange) {
    for (const bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "sealed" : "plain");
        Fixture f;
        TagDictionary dict = f.make();
        ASSERT_TRUE(dict.open(""));
        if (sealed) {
            ASSERT_TRUE(dict.setPassword("pw"));
        }
        f.fill(dict, "A(A1) B");
        // Export then import, then a rename that must not meet Conflict from the file the import
        // just wrote.
        ASSERT_TRUE(dict.exportTextFile(f.text));
        auto imported = dict.importTextFile(f.text);
        ASSERT_TRUE(imported) << imported.error().message;
        auto renamed = dict.setTagText(tagNamed(dict.tree(), "B"), "C");
        ASSERT_TRUE(renamed) << renamed.error().message;
        // clearDatabase is likewise followed by an edit that must go through.
        ASSERT_TRUE(dict.clearDatabase());
        auto added = dict.addTopLevelTag("D");
        ASSERT_TRUE(added) << added.error().message;
        EXPECT_EQ(f.restart(sealed ? "pw" : ""), "D");
    }
}

// Two programs hold the same dictionary in memory (the main window and quillmark-cli): the one
// whose copy is stale must not write it over the other's change, plain or encrypted.
TEST(TagDictionary, AStaleCopyReloadsInsteadOfOverwritingAnotherProgramsChange) {
    for (const std::string_view password : {std::string_view(), std::string_view("pw")}) {
        SCOPED_TRACE(password.empty() ? "plain" : "sealed");
        Fixture f;
        TagDictionary first = f.make();
        ASSERT_TRUE(first.open(""));
        if (!password.empty()) {
            ASSERT_TRUE(first.setPassword(password));
        }
        TagDictionary second = f.make();
        // Both dictionaries open the same file through io.
        ASSERT_TRUE(second.open(password));

        // first stores 甲, so second's copy no longer matches the file.
        ASSERT_TRUE(first.addTopLevelTag("甲"));
        auto stale = second.addTopLevelTag("乙");
        ASSERT_FALSE(stale);
        EXPECT_EQ(stale.error().code, ErrorCode::Conflict);
        EXPECT_EQ(outlineOf(second.tree()), "甲") << "reloaded, without the refused tag";

        // The refused add left second reloaded from the file, so the same add now succeeds and
        // first becomes the stale copy.
        ASSERT_TRUE(second.addTopLevelTag("乙"));
        EXPECT_EQ(f.restart(password), "甲 乙");
        EXPECT_FALSE(first.addTopLevelTag("丙")) << "the first program is stale now";
    }
}

}  // namespace
}  // namespace qm
