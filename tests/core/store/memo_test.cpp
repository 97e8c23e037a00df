/*
 * Checks where memos live and how they travel, on every volume kind the fixture offers. A file
 * memo is the whole content of the file's streammemo stream in GBK, and it has a size limit that
 * depends on the volume. A folder memo is one value in desktop.ini, with line breaks written as
 * the literal [\r\n] escape, and it shares that file with the TagStore record, which it must leave
 * intact. The batch helpers deleteMemos and clearMemosBelow report each object and carry on past
 * failures injected through the fixture's rules. findInMemo counts positions in characters, with
 * CR LF as one.
 */
#include "core/store/memo.h"

#include <gtest/gtest.h>

#include "core/store/tag_store.h"
#include "store_fixture.h"

namespace qm {
namespace {

using namespace test;

TEST(MemoEscapeTest, LineBreaksBecomeTheEscapeAndComeBack) {
    struct Case {
        std::string memo, stored, readBack;
    } cases[] = {
        {"第一行\r\n第二行", "第一行[\\r\\n]第二行", "第一行\r\n第二行"},
        {"a[\\r\\n]b", "a[\\r\\n]b", "a\r\nb"},             // typed escape comes back as a break
        {"a\nb\rc", "a[\\r\\n]b[\\r\\n]c", "a\r\nb\r\nc"},  // lone breaks no longer cut the value
        {"", "", ""},
        {" indented ", "\" indented \"", " indented "},
        {"\"quoted\"", "\"\"quoted\"\"", "\"quoted\""},
        {"plain text", "plain text", "plain text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeFolderMemo(c.memo), c.stored) << c.memo;
    }
    // Two escapes in a row give two CR LF pairs, so an empty line inside a folder memo survives
    // reading back.
    EXPECT_EQ(unescapeFolderMemo("x[\\r\\n][\\r\\n]y"), "x\r\n\r\ny");
}

class MemoTest : public StoreTest {
protected:
    // The memo store works through the fixture's stream and file layers, the same layers the rules
    // in later tests make fail.
    MemoStore memos{streams, files};
};

TEST_P(MemoTest, FileMemoIsTheWholeStreamInGbk) {
    auto file = makeFile(fresh() / "a.txt");
    // A file without a memo stream reads as an empty memo rather than an error.
    EXPECT_EQ(memos.readMemo(file).value(), "");
    EXPECT_FALSE(memos.hasMemo(file).value());
    ASSERT_TRUE(memos.writeMemo(file, "甲\r\n乙"));
    // The stream holds just the GBK bytes of the memo, with CR LF kept as is and no escape.
    EXPECT_EQ(rawStream(file, "streammemo"), gbk::kJia + "\r\n" + gbk::kYi);
    EXPECT_EQ(memos.readMemo(file).value(), "甲\r\n乙");
    ASSERT_TRUE(memos.writeMemo(file, ""));
    // Writing an empty memo keeps an empty stream, and hasMemo treats that as no memo; only
    // deleteMemo removes the stream itself.
    EXPECT_EQ(rawStream(file, "streammemo"), "");  // an empty memo is an empty stream
    EXPECT_FALSE(memos.hasMemo(file).value());
    ASSERT_TRUE(memos.deleteMemo(file));
    EXPECT_EQ(rawStream(file, "streammemo"), "<missing>");
    // Deleting a memo that is already gone still succeeds.
    EXPECT_TRUE(memos.deleteMemo(file));
}

TEST_P(MemoTest, FolderMemoIsOneEscapedProfileValue) {
    auto folder = makeFolder(fresh() / "d");
    // The tag record is written first, so the test can show that the memo section comes after the
    // tag section and that the record still reads back at the end.
    TagStore(streams, files).writeFolderRecord(folder, "<目录>+甲").value();
    ASSERT_TRUE(memos.writeMemo(folder, "甲\r\n乙"));
    const std::string tags =
        gbk::kTagSection + "\r\n" + gbk::kTagKey + "=" + gbk::kFolder + "+" + gbk::kJia + "\r\n";
    // The memo's break is stored as the escape, so the value stays on one CR LF-terminated line.
    EXPECT_EQ(readBytes(folder / "desktop.ini"), tags + gbk::kMemoSection + "\r\n" + gbk::kMemoKey +
                                                     "=" + gbk::kJia + "[\\r\\n]" + gbk::kYi +
                                                     "\r\n");
    EXPECT_EQ(memos.readMemo(folder).value(), "甲\r\n乙");
    // readStoredMemo returns the escaped form as it sits in desktop.ini, while readMemo turns the
    // escape back into CR LF.
    EXPECT_EQ(memos.readStoredMemo(folder).value(), "甲[\\r\\n]乙");
    ASSERT_TRUE(memos.writeMemo(folder, ""));
    EXPECT_EQ(readBytes(folder / "desktop.ini"),
              tags + gbk::kMemoSection + "\r\n" + gbk::kMemoKey + "=\r\n");
    ASSERT_TRUE(memos.deleteMemo(folder));
    // An empty memo keeps its key with an empty value, while deleting drops the key and leaves the
    // section header alone.
    EXPECT_EQ(readBytes(folder / "desktop.ini"), tags + gbk::kMemoSection + "\r\n");
    EXPECT_EQ(TagStore(streams, files).readFolderRecord(folder).value(), "<目录>+甲");
}

TEST_P(MemoTest, LongMemosWorkOrFailNamingTheLimit) {
    auto file = makeFile(fresh() / "big.txt");
    ASSERT_TRUE(memos.writeMemo(file, "old"));
    // One MiB of a single letter exceeds the stream limit of every volume kind except NtfsColon.
    const std::string mebibyte(1 << 20, 'm');
    auto written = memos.writeMemo(file, mebibyte);
    if (GetParam() == VolumeKind::NtfsColon) {
        ASSERT_TRUE(written) << written.error().message;
        EXPECT_EQ(memos.readMemo(file).value(), mebibyte);
        return;
    }
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, ErrorCode::TooLarge);
    // The error message names the limit: 4 KB on ext4 and 65,536 bytes on the other refusing
    // kinds. The refused write leaves the old memo in place.
    const char* limit = GetParam() == VolumeKind::Ext4 ? "4 KB" : "65,536 bytes";
    EXPECT_NE(written.error().message.find(limit), std::string::npos) << written.error().message;
    EXPECT_EQ(memos.readMemo(file).value(), "old");
}

TEST_P(MemoTest, LongFolderMemosHaveNoLimit) {
    auto folder = makeFolder(fresh() / "d");
    std::string memo;
    // About 20000 CR LF lines, far past any stream limit; a folder memo goes to desktop.ini, so it
    // is stored whole.
    for (int i = 0; i < 20000; ++i) {
        memo += "第" + std::to_string(i) + "行\r\n";
    }
    ASSERT_TRUE(memos.writeMemo(folder, memo));
    EXPECT_EQ(memos.readMemo(folder).value(), memo);
}

TEST_P(MemoTest, MissingObjectsAreErrors) {
    EXPECT_EQ(memos.writeMemo(fresh() / "gone", "x").error().code, ErrorCode::NotFound);
    EXPECT_EQ(memos.readMemo(fresh() / "gone").error().code, ErrorCode::NotFound);
    EXPECT_EQ(memos.deleteMemo(fresh() / "gone").error().code, ErrorCode::NotFound);
    // None of the three calls creates the missing object.
    EXPECT_FALSE(std::filesystem::exists(fresh() / "gone"));
}

TEST_P(MemoTest, DeletingMemosOfMixedObjectsReportsMarks) {
    auto tagged = makeFile(fresh() / "tagged.txt");
    auto plain = makeFile(fresh() / "plain.txt");
    auto folder = makeFolder(fresh() / "d");
    TagStore tags(streams, files);
    tags.writeFileRecord(tagged, "<文件>+甲").value();
    tags.writeFolderRecord(folder, "<目录>+甲").value();
    for (const auto& object : {tagged, plain, folder}) {
        memos.writeMemo(object, "note").value();
    }
    // Only the removal of plain.txt's stream fails, so that one delete reports an error and the
    // others still go through.
    streams.setRule(failOn(Op::Remove, "plain.txt"));

    // Results keep the input order, and the path that does not exist gets its own NotFound result
    // instead of stopping the batch.
    auto results = deleteMemos(streams, files, {tagged, plain, folder, fresh() / "gone"});

    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0].ok());
    // marked tells that the object still carries a tag record once its memo is gone; this holds
    // for both the tagged file and the folder.
    EXPECT_TRUE(results[0].marked);  // still tagged
    EXPECT_FALSE(results[1].ok());
    EXPECT_EQ(memos.readMemo(plain).value(), "note");
    EXPECT_TRUE(results[2].ok());
    EXPECT_EQ(results[2].kind, ObjectKind::Folder);
    EXPECT_TRUE(results[2].marked);
    EXPECT_EQ(results[3].error->code, ErrorCode::NotFound);
    EXPECT_EQ(rawStream(tagged, "streammemo"), "<missing>");
    // The folder's memo reads as empty after deletion, and its tag record in the same desktop.ini
    // survives.
    EXPECT_EQ(memos.readMemo(folder).value(), "");
    EXPECT_EQ(tags.readFolderRecord(folder).value(), "<目录>+甲");
}

TEST_P(MemoTest, ClearBelowRemovesFileMemosAtEveryDepthAndKeepsFolderMemos) {
    auto root = makeFolder(fresh() / "root");
    auto sub = makeFolder(root / "sub");
    std::vector<std::filesystem::path> all = {makeFile(root / "a"), makeFile(sub / "b"),
                                              makeFile(sub / "c")};
    for (const auto& file : all) {
        memos.writeMemo(file, "note").value();
    }
    memos.writeMemo(sub, "folder note").value();
    // Removing sub/c's stream fails, which gives the one failure expected in the summary.
    streams.setRule(failOn(Op::Remove, "sub/c"));
    std::vector<std::filesystem::path> order;
    BatchOptions options;
    options.progress = [&](const std::filesystem::path& p) { order.push_back(p); };

    auto summary = clearMemosBelow(streams, files, root, options);

    // progress fires for the failing file too, so the recorded order lists all three files.
    EXPECT_EQ(order, all);  // a folder's own files before those of its sub-folders
    // objects counts the files visited (3) and changed counts those whose memo went (2); the memo
    // of the folder sub is not counted and not touched.
    EXPECT_EQ(summary.objects, 3u);
    EXPECT_EQ(summary.changed, 2u);
    ASSERT_EQ(summary.failures.size(), 1u);
    EXPECT_EQ(summary.failures[0].path, all[2]);
    EXPECT_EQ(rawStream(all[0], "streammemo"), "<missing>");
    EXPECT_EQ(rawStream(all[1], "streammemo"), "<missing>");
    EXPECT_EQ(memos.readMemo(all[2]).value(), "note");
    EXPECT_EQ(memos.readMemo(sub).value(), "folder note");
}

// Each MemoTest runs once per volume kind in kAllVolumes, with the test names taken from
// VolumeKindName.
INSTANTIATE_TEST_SUITE_P(Volumes, MemoTest, kAllVolumes, VolumeKindName());

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(FindInMemoTest, PositionsCountCharactersAndLineBreaksAsOne) {
    struct Case {
        std::string memo, keyword;
        std::optional<MemoHit> hit;
    } cases[] = {
        {"甲乙丙", "乙", MemoHit{1, 1}},            // a double-byte character after another one
        {"first\r\nsecond", "sec", MemoHit{6, 3}},  // CR LF of the first line is one position
        {"Word word", "word", MemoHit{5, 4}},       // exact case
        {"word", "WORD", std::nullopt},
        {"abc", "", std::nullopt},
        {"a\r\nb", "\r\nb", MemoHit{1, 2}},
    };
    // MemoHit holds a start and a length, both counted in characters. In first\r\nsecond, first
    // covers positions 0 to 4 and CR LF is position 5, so sec starts at 6 with length 3. A keyword
    // that holds CR LF also counts it as one, which gives a length of 2. A difference in case or
    // an empty keyword gives no hit.
    for (const auto& c : cases) {
        EXPECT_EQ(findInMemo(c.memo, c.keyword), c.hit) << c.memo << " / " << c.keyword;
    }
}

}  // namespace
}  // namespace qm
