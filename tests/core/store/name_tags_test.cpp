/*
 * Checks how tags are put into a file name as a -QM[#tag#tag] block before the last extension, and
 * the commands built on that. Pure functions build, read and remove blocks. applyNameTags,
 * restoreFromNames, stripNameTags and setNameTagsBelow combine a rename with the file's record in
 * its streamtag stream and its line in the folder's descript.ion, and they run on every volume
 * kind. For each file the record is written first, then the file is renamed, then the mirror line
 * follows the new name. A refused record leaves the name alone, and a failed rename leaves the
 * line under the old name.
 */
#include "core/store/name_tags.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace qm {
namespace {

using namespace test;
using Tags = std::vector<std::string>;

TEST(NameTagGrammarTest, NewNames) {
    struct Case {
        std::string name;
        Tags tags;
        std::string expected;
    } cases[] = {
        {"plan.docx", {"T1", "T2"}, "plan-QM[#T1#T2].docx"},
        {"plan-QM[#T1#T2].docx", {"T3"}, "plan-QM[#T3].docx"},  // replaced, not doubled
        {"plan-qm[#T1].docx", {"T3"}, "plan-QM[#T3].docx"},     // a lower-case block goes too
        {"README", {"甲"}, "README-QM[#甲]"},
        {"v-QM[#1.2]", {"T"}, "v-QM[#T]"},  // a dot inside the block is no extension
        {"a-QM[#x]b-QM[#y]c.txt", {"T"}, "a-QM[#x]b-QM[#y]c-QM[#T].txt"},  // no block at the end
        {"notes-QM[draft #2.txt", {"t1"}, "notes-QM[draft #2-QM[#t1].txt"},
        {"ISO-QMS-manual-QM[#t1].pdf", {"t2"}, "ISO-QMS-manual-QM[#t2].pdf"},
        {"faq-qm-notes-QM[#t1].txt", {"t2"}, "faq-qm-notes-QM[#t2].txt"},
        {"x-QM[a]y-QM[#t1].txt", {"t2"}, "x-QM[a]y-QM[#t2].txt"},
        {"a-QMbrokenb.txt", {"T"}, "a-QMbrokenb-QM[#T].txt"},  // no "]": the base stays whole
        {"archive.tar.gz", {"甲", "乙"}, "archive.tar-QM[#甲#乙].gz"},
    };
    // Only a block that ends the base name is replaced, and -QM[ is matched in any case but always
    // written as -QM. The extension is what follows the last dot outside a block, so
    // archive.tar.gz takes the block before .gz and v-QM[#1.2] has no extension at all.
    for (const auto& c : cases) {
        EXPECT_EQ(nameWithTags(c.name, c.tags), c.expected) << c.name;
    }
}

TEST(NameTagGrammarTest, ReadingBlocks) {
    struct Case {
        std::string name;
        std::optional<Tags> tags;
        std::optional<std::string> content;
    } cases[] = {
        {"plan-QM[#T1#T2].docx", Tags{"T1", "T2"}, "#T1#T2"},
        {"plan-QM[].docx", Tags{}, ""},
        {"plan-QM[x#a##b].docx", Tags{"a", "", "b"}, "x#a##b"},
        {"plan-qm[#T1].docx", std::nullopt, std::nullopt},  // letters compared exactly
        {"plan-QM[#T1.docx", std::nullopt, std::nullopt},
        {"plan.docx", std::nullopt, std::nullopt},
        {"合同-QM[#甲#乙].txt", Tags{"甲", "乙"}, "#甲#乙"},
        {"notes-QM[draft #2-QM[#t1].txt", Tags{"t1"}, "#t1"},  // only the block at the end
        {"notes-QM[draft #2.txt", std::nullopt, std::nullopt},
        {"a-QM[#x]b.txt", std::nullopt, std::nullopt},  // not at the end of the base name
        {"v-QM[#1.2]", Tags{"1.2"}, "#1.2"},
    };
    // readTagBlock splits the bracket content on # and drops whatever comes before the first #, so
    // x#a##b yields a, an empty tag, then b. Only upper-case QM is read, and only a block that
    // ends the base name; tagBlockContent returns the raw text between the brackets.
    for (const auto& c : cases) {
        EXPECT_EQ(readTagBlock(c.name), c.tags) << c.name;
        EXPECT_EQ(tagBlockContent(c.name), c.content) << c.name;
    }
    EXPECT_EQ(tagBlock({"T1", "T2"}), "-QM[#T1#T2]");
}

TEST(NameTagGrammarTest, RemovingBlocksForGood) {
    struct Case {
        std::string name;
        std::optional<std::string> expected;
    } cases[] = {
        {"plan-QM[#T1].docx", "plan.docx"},
        {"plan.docx", std::nullopt},
        {"plan-qm[#T1].docx", std::nullopt},    // no "-QM" in exact case: left alone
        {"x-QM y-qm[#T].txt", "x-QM y.txt"},    // "-QM" present, then "-QM[" in any case
        {"plan-QMx.docx", std::nullopt},        // no block start
        {"plan-QM[#a].v2].txt", std::nullopt},  // a "]" inside: no block
        {"ISO-QMS-manual-QM[#t1].pdf", "ISO-QMS-manual.pdf"},
        {"faq-QM-notes-qm[#t1].txt", "faq-QM-notes.txt"},
        {"-QM[#a]", ""},
    };
    // Nothing is returned unless -QM appears somewhere in exact case. A block that ends the base
    // name is then dropped, matched in any case, and a block holding a ] inside is not taken as a
    // block. The result may be an empty name.
    for (const auto& c : cases) {
        EXPECT_EQ(nameWithoutTags(c.name), c.expected) << c.name;
    }
}

TEST(NameTagGrammarTest, TagsThatCannotGoIntoANameAreRefused) {
    EXPECT_TRUE(checkNameTag("合同 2023"));
    EXPECT_TRUE(checkNameTag("a+b"));
    // An empty tag is refused, as is a tag holding #, a bracket, a slash or a line break, since
    // each would break the block or the name; blanks and + pass.
    for (std::string_view bad : {"", "a#b", "a]", "[a", "a/b", "a\nb"}) {
        EXPECT_FALSE(checkNameTag(bad)) << bad;
    }
}

class NameTagsTest : public StoreTest {
protected:
    TagStore store{streams, files};
    // Three rename attempts with no wait between them keep the retry tests fast.
    RenameOptions quick{3, std::chrono::milliseconds(0)};
    // Builds a descript.ion line the way the store writes one: the quoted name, the mirror marker,
    // then the GBK record.
    std::string line(const std::string& name, const std::string& gbkRecord) {
        return "\"" + name + "\"" + gbk::kMirrorMarker + gbkRecord;
    }
};

TEST_P(NameTagsTest, ApplyWritesRecordRenamesAndMovesTheMirrorLine) {
    // The folder part of the path carries a block of its own: it is never read or changed.
    auto folder = makeFolder(fresh() / "box-QM[#old]");
    auto plan = makeFile(folder / "plan.docx");
    auto again = makeFile(folder / "again-QM[#x].txt");

    auto results = applyNameTags(store, {plan, again}, {"甲", "乙"}, {}, quick);

    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 2u);
    const auto& first = (*results)[0];
    EXPECT_TRUE(first.ok());
    EXPECT_EQ(first.oldPath, plan);
    EXPECT_EQ(first.path, folder / "plan-QM[#甲#乙].docx");
    // The stored record ends in + and the tidy form drops it; the mirror lines below carry the
    // tidy form.
    EXPECT_EQ(first.stored, "<文件>+甲+乙+");
    EXPECT_EQ(first.tidy, "<文件>+甲+乙");
    EXPECT_TRUE(first.marked);
    EXPECT_EQ((*results)[1].path, folder / "again-QM[#甲#乙].txt");
    EXPECT_FALSE(std::filesystem::exists(plan));
    const std::string record = gbk::kFile + "+" + gbk::kJia + "+" + gbk::kYi;
    EXPECT_EQ(rawStream(first.path, "streamtag"), record + "+");
    // The lines appear in the order the files were handled, each under the file's new name.
    EXPECT_EQ(readBytes(folder / "descript.ion"),
              "\r\n" + line("plan-QM[#" + gbk::kJia + "#" + gbk::kYi + "].docx", record) + "\r\n" +
                  line("again-QM[#" + gbk::kJia + "#" + gbk::kYi + "].txt", record));
}

TEST_P(NameTagsTest, ApplyRefusesBadTagsAndFolders) {
    auto file = makeFile(fresh() / "a.txt");
    // Bad tags or an empty tag list fail the whole call up front, before any record is written.
    EXPECT_EQ(applyNameTags(store, {file}, {"a/b"}).error().code, ErrorCode::InvalidArgument);
    EXPECT_EQ(applyNameTags(store, {file}, {}).error().code, ErrorCode::InvalidArgument);
    EXPECT_EQ(rawStream(file, "streamtag"), "<missing>");
    auto folder = makeFolder(fresh() / "d");
    // A folder is refused as an item of its own: it is not renamed and gets no desktop.ini record.
    auto results = applyNameTags(store, {folder}, {"T"}, {}, quick).value();
    EXPECT_EQ(results[0].error->code, ErrorCode::InvalidArgument);
    EXPECT_TRUE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(desktopIniOf(folder)));
}

TEST_P(NameTagsTest, AFailingRenameIsRetriedABoundedNumberOfTimesAndReported) {
    auto file = makeFile(fresh() / "busy.txt");
    int attempts = 0;
    // Every rename fails with Busy while all other operations pass, so the lambda counts the
    // attempts.
    files.setRule([&](Op op, const std::filesystem::path&, std::string_view) {
        if (op != Op::Rename) {
            return std::optional<Error>();
        }
        ++attempts;
        return std::optional<Error>(Error{ErrorCode::Busy, "busy.txt: in use"});
    });

    auto results = applyNameTags(store, {file}, {"T"}, {}, quick).value();

    // quick allows three attempts, and the error names both the cause and the count while the file
    // keeps its name.
    EXPECT_EQ(attempts, 3);
    const auto& r = results[0];
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error->message.find("in use"), std::string::npos);
    EXPECT_NE(r.error->message.find("3 attempts"), std::string::npos);
    EXPECT_EQ(r.path, file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(r.stored, "<文件>+T+");  // the record went through; the line stays under the name
    EXPECT_EQ(readBytes(fresh() / "descript.ion"), "\r\n" + line("busy.txt", gbk::kFile + "+T"));
}

// The taken name is found before anything is written, in both the selected-files and the
// whole-folder command: the file keeps its old record and no mirror line is written.
TEST_P(NameTagsTest, AnExistingTargetIsNeitherReplacedNorRetriedAndNothingIsWritten) {
    auto file = makeFile(fresh() / "a.txt", "mine");
    auto other = makeFile(fresh() / "a-QM[#T].txt", "other");
    // An hour-long wait would stall the test if a taken name were retried, so passing shows that
    // no retry happens.
    auto results = applyNameTags(store, {file}, {"T"}, {}, {3, std::chrono::hours(1)}).value();
    ASSERT_FALSE(results[0].ok());
    EXPECT_EQ(results[0].error->code, ErrorCode::NameTaken);
    EXPECT_FALSE(results[0].changed);
    EXPECT_EQ(readBytes(other), "other");
    EXPECT_EQ(readBytes(file), "mine");
    EXPECT_EQ(rawStream(file, "streamtag"), "<missing>");
    EXPECT_FALSE(std::filesystem::exists(fresh() / "descript.ion"));

    // The walk over the folder meets the same taken name, reports it as its only failure, and
    // again writes no record for a.txt.
    auto below = setNameTagsBelow(store, fresh(), {"T"}, {}, quick).value();
    ASSERT_EQ(below.failures.size(), 1u);
    EXPECT_EQ(below.failures[0].error->code, ErrorCode::NameTaken);
    EXPECT_EQ(rawStream(file, "streamtag"), "<missing>");
}

TEST_P(NameTagsTest, ARefusedRecordLeavesTheNameAlone) {
    auto file = makeFile(fresh() / "a.txt");
    // The stream write is refused as too large, so the rename and the mirror line never happen.
    streams.setRule(failOn(Op::Write, "a.txt", ErrorCode::TooLarge));
    auto results = applyNameTags(store, {file}, {"T"}, {}, quick).value();
    EXPECT_EQ(results[0].error->code, ErrorCode::TooLarge);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(fresh() / "descript.ion"));
}

TEST_P(NameTagsTest, RestoreWritesRecordsFromNamesAndKeepsNames) {
    auto folder = makeFolder(fresh() / "x-QM[#folder]");
    auto plan = makeFile(folder / "plan-QM[#T1#T2].docx");
    auto none = makeFile(folder / "none.txt");
    auto later = makeFile(folder / "later-QM[#甲].txt");
    // The old record is overwritten by the one rebuilt from the name.
    store.writeFileRecord(plan, "<文件>+old+").value();

    auto all = restoreFromNames(store, {plan, none, later});
    ASSERT_EQ(all.size(), 3u);
    // A restored record is stored tidy, without the trailing + that applyNameTags leaves.
    EXPECT_EQ(all[0].stored, "<文件>+T1+T2");
    EXPECT_EQ(all[0].path, plan);
    // A name without a block gives NotFound for that file, and the other files are still restored.
    EXPECT_EQ(all[1].error->code, ErrorCode::NotFound);
    EXPECT_EQ(all[2].stored, "<文件>+甲");
    EXPECT_EQ(rawStream(plan, "streamtag"), gbk::kFile + "+T1+T2");
    EXPECT_EQ(rawStream(none, "streamtag"), "<missing>");
    EXPECT_EQ(readBytes(folder / "descript.ion"),
              "\r\n" + line("plan-QM[#T1#T2].docx", gbk::kFile + "+T1+T2") + "\r\n" +
                  line("later-QM[#" + gbk::kJia + "].txt", gbk::kFile + "+" + gbk::kJia));

    store.deleteFileRecord(later).value();
    // With the last argument true, the run stops at the first failure: none.txt is reported, later
    // is never reached, and its deleted record stays missing.
    auto stopped = restoreFromNames(store, {plan, none, later}, {}, true);
    EXPECT_EQ(stopped.size(), 2u);  // the file without a block ends the run
    EXPECT_EQ(rawStream(later, "streamtag"), "<missing>");
}

TEST_P(NameTagsTest, StripRemovesBlocksAndKeepsRecords) {
    auto folder = makeFolder(fresh() / "d-QM[#x]");
    auto tagged = makeFile(folder / "plan-QM[#T1].docx");
    auto plain = makeFile(folder / "plain.txt");
    auto applied = applyNameTags(store, {plain}, {"T2"}, {}, quick).value();

    auto results = stripNameTags(store, {tagged, applied[0].path}, {}, quick);

    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].ok());
    EXPECT_EQ(results[0].path, folder / "plan.docx");
    EXPECT_EQ(results[1].path, folder / "plain.txt");
    EXPECT_EQ(results[1].tidy, "<文件>+T2");
    // Stripping changes only the name: the record keeps its stored form with the trailing +.
    EXPECT_EQ(rawStream(folder / "plain.txt", "streamtag"), gbk::kFile + "+T2+");
    // The mirror line follows the file back to its plain name.
    EXPECT_EQ(readBytes(folder / "descript.ion"), "\r\n" + line("plain.txt", gbk::kFile + "+T2"));

    auto untouched = stripNameTags(store, {folder / "plan.docx"}, {}, quick);
    // A name without a block counts as ok and unchanged, not as an error.
    EXPECT_FALSE(untouched[0].changed);
    EXPECT_TRUE(untouched[0].ok());
}

TEST_P(NameTagsTest, StripNeverLeavesAnEmptyOrDotName) {
    auto file = makeFile(fresh() / "-QM[#a]");
    // Stripping the block from -QM[#a] would leave an empty name, so the call fails and the file
    // stays where it is.
    auto results = stripNameTags(store, {file}, {}, quick);
    EXPECT_FALSE(results[0].ok());
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_P(NameTagsTest, SetBelowTagsEveryFileButTheStoreFiles) {
    auto root = makeFolder(fresh() / "root");
    auto sub = makeFolder(root / "sub");
    makeFile(root / "a.txt");
    makeFile(sub / "b-QM[#old].txt");
    writeBytes(sub / "descript.ion", "x y");
    writeBytes(root / "desktop.ini", "[x]\r\n");
    CallCounter counter;
    countCalls(counter);

    auto summary = setNameTagsBelow(store, root, {"甲"}, {}, quick);

    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->ok());
    // Only a.txt and b-QM[#old].txt count as objects; descript.ion and desktop.ini are neither
    // counted nor renamed.
    EXPECT_EQ(summary->objects, 2u);
    EXPECT_EQ(summary->changed, 2u);
    const std::string record = gbk::kFile + "+" + gbk::kJia;
    // Records written by the walk are tidy, without the trailing +.
    EXPECT_EQ(rawStream(root / "a-QM[#甲].txt", "streamtag"), record);
    EXPECT_EQ(rawStream(sub / "b-QM[#甲].txt", "streamtag"), record);
    EXPECT_TRUE(std::filesystem::exists(sub / "descript.ion"));
    EXPECT_TRUE(std::filesystem::exists(root / "desktop.ini"));
    EXPECT_EQ(readBytes(sub / "descript.ion"),
              "x y\r\n" + line("b-QM[#" + gbk::kJia + "].txt", record));
    // Mirror lines are batched per folder, so each of the two folders sees one read and one write
    // of descript.ion.
    EXPECT_EQ(counter.count(Op::Read, "descript.ion"), 2);
    EXPECT_EQ(counter.count(Op::Write, "descript.ion"), 2);
    EXPECT_FALSE(std::filesystem::exists(sub / "sub"));
}

TEST_P(NameTagsTest, SetBelowReportsFailuresAndGoesOn) {
    auto root = makeFolder(fresh() / "root");
    makeFile(root / "a.txt");
    makeFile(root / "b.txt");
    // Renaming a.txt is refused; the walk records the failure and still tags b.txt.
    files.setRule(failOn(Op::Rename, "a.txt", ErrorCode::AccessDenied));
    auto summary = setNameTagsBelow(store, root, {"T"}, {}, quick).value();
    EXPECT_EQ(summary.objects, 2u);
    ASSERT_EQ(summary.failures.size(), 1u);
    EXPECT_EQ(summary.failures[0].path, root / "a.txt");
    EXPECT_TRUE(std::filesystem::exists(root / "b-QM[#T].txt"));
    // A missing root fails the whole call with NotFound instead of giving an empty summary.
    EXPECT_EQ(setNameTagsBelow(store, fresh() / "gone", {"T"}).error().code, ErrorCode::NotFound);
}

INSTANTIATE_TEST_SUITE_P(Volumes, NameTagsTest, kAllVolumes, VolumeKindName());

}  // namespace
}  // namespace qm
