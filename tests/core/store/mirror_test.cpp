#include "core/store/mirror_file.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include "core/store/path_routines.h"
#include "store_fixture.h"

namespace qm {
namespace {

using namespace test;

TEST(MirrorLineTest, UpdateRules) {
    struct Case {
        std::string text, name, tidy, expected;
    } cases[] = {
        // A new descript.ion starts with an empty line and does not end with a break.
        {"", "a.txt", "<文件>+甲", "\r\n\"a.txt\" [QMK标签]:<文件>+甲"},
        // Only the object's own line is replaced; the data.txt line stays.
        {"data.txt old notes\r\n\"a.txt\" [QMK标签]:<文件>+乙", "a.txt", "<文件>+甲",
         "data.txt old notes\r\n\"a.txt\" [QMK标签]:<文件>+甲"},
        // The bare name followed by a blank is the object's line too, in any case.
        {"A.TXT some description\r\nb.txt x", "a.txt", "<文件>+甲",
         "b.txt x\r\n\"a.txt\" [QMK标签]:<文件>+甲"},
        // A longer name that starts with the object's name is another object.
        {"a.txt.bak x\r\n\"a.txt.bak\" y", "a.txt", "<文件>+甲",
         "a.txt.bak x\r\n\"a.txt.bak\" y\r\n\"a.txt\" [QMK标签]:<文件>+甲"},
        // Only the first matching line goes.
        {"\"a\" 1\r\n\"a\" 2", "a", "<文件>", "\"a\" 2\r\n\"a\" [QMK标签]:<文件>"},
        // A file holding only the object's line, without a break.
        {"\"a\" 1", "a", "<文件>", "\r\n\"a\" [QMK标签]:<文件>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withMirrorLine(c.text, c.name, c.tidy), c.expected) << c.text;
    }
    EXPECT_EQ(withoutMirrorLine("x y\r\n\"a\" 1\r\nz", "a").value(), "x y\r\nz");
    EXPECT_FALSE(withoutMirrorLine("x y", "a"));
    EXPECT_EQ(findMirrorLine("\"b\" x\r\na x", "A"), 2u);
}

// Other programs write descript.ion with LF line ends, or mix them: every line is found alike,
// a removed line takes its own break, and an added line follows the file's style.
TEST(MirrorLineTest, LfAndCrLfLineEndsAreReadAlike) {
    const std::string lf = "\"a.txt\" [QMK标签]:<文件>+甲\n\"b.txt\" [QMK标签]:<文件>+乙\n";
    EXPECT_EQ(mirrorRecordIn(lf, "a.txt"), "<文件>+甲");
    EXPECT_EQ(mirrorRecordIn(lf, "b.txt"), "<文件>+乙");
    EXPECT_EQ(mirrorRecordIn("x y\r\n\"a\" [QMK标签]:<文件>+1\nz", "a"), "<文件>+1");
    // A lone CR is no line end, and a record holding one is no record.
    EXPECT_FALSE(mirrorRecordIn("\"a\" [QMK标签]:<文件>+1\r\"b\" [QMK标签]:<文件>+2", "a"));
    EXPECT_FALSE(mirrorRecordIn("\"a\" other program's note", "a"));

    struct Case {
        std::string text, name, tidy, expected;
    } cases[] = {
        // An LF file stays an LF file.
        {lf, "a.txt", "<文件>+丙",
         "\"b.txt\" [QMK标签]:<文件>+乙\n\n\"a.txt\" [QMK标签]:<文件>+丙"},
        {"x\n\"a\" 1", "a", "<文件>", "x\n\"a\" [QMK标签]:<文件>"},
        // A mixed file: the lines keep their own breaks, the new one gets CR LF.
        {"\"a\" 1\nx\r\ny", "a", "<文件>", "x\r\ny\r\n\"a\" [QMK标签]:<文件>"},
        {"x\r\n\"a\" 1\ny", "a", "<文件>", "x\r\ny\r\n\"a\" [QMK标签]:<文件>"},
        // A stray CR ending the text stays in its line rather than making it the object's.
        {"x\n\"a\"\r", "a", "<文件>", "x\n\"a\"\r\r\n\"a\" [QMK标签]:<文件>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withMirrorLine(c.text, c.name, c.tidy), c.expected) << c.text;
    }
    EXPECT_EQ(withoutMirrorLine(lf, "b.txt").value(), "\"a.txt\" [QMK标签]:<文件>+甲\n");
    EXPECT_EQ(withoutMirrorLine("x\n\"a\" 1", "a").value(), "x");
    EXPECT_EQ(findMirrorLine(lf, "b.txt"), 2u);
}

TEST(MirrorLineTest, AQuotedLineBelongsOnlyToTheNameBetweenItsQuotes) {
    struct Case {
        std::string text, name;
        size_t line;
    } cases[] = {
        {"\"a ", "\"a", 0},             // a cut quoted line is no bare line of "a
        {"\"a b\" comment", "\"a", 0},  // the line of "a b", written by another program
        {"\"a b\" comment", "a b", 1},
        {"\"\"a\" [QMK标签]:<文件>", "\"a", 1},  // our own line of a name with a quote
        {"\"a\"b\" x", "a", 0},                  // the line of a"b
        {"\"a\"", "a", 1},                       // a quoted name alone on its line
        {"\"a\"\tx", "A", 1},
        {"a\"b x", "a\"b", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findMirrorLine(c.text, c.name), c.line) << c.text << " / " << c.name;
    }
}

TEST(MirrorLineTest, AnExactCaseLineComesFirstAndOtherObjectsKeepTheirLines) {
    const std::string text = "\"A.txt\" [QMK标签]:<文件>+1\r\n\"a.txt\" [QMK标签]:<文件>+2";
    EXPECT_EQ(findMirrorLine(text, "a.txt"), 2u);
    EXPECT_EQ(findMirrorLine(text, "A.txt"), 1u);
    EXPECT_EQ(findMirrorLine(text, "A.TXT"), 1u);  // a spelling that is no object: first line
    auto isOther = [](std::string_view lineName) { return lineName == "A.txt"; };
    EXPECT_EQ(findMirrorLine("\"A.txt\" x", "a.txt", isOther), 0u);
    EXPECT_EQ(findMirrorLine("\"A.txt\" x\r\nA.TXT y", "a.txt", isOther), 2u);
}

class MirrorFileTest : public StoreTest {};

TEST_P(MirrorFileTest, RenameOfACutQuotedLineChangesNothing) {
    auto folder = makeFolder(fresh() / "d");
    const std::string text = "\"a \r\n\"a b\" comment";
    writeBytes(folder / "descript.ion", text);
    MirrorFile mirror(files, folder);
    EXPECT_FALSE(mirror.renameLine("\"a", ""));
    EXPECT_FALSE(mirror.renameLine("\"a", "x"));
    EXPECT_TRUE(mirror.renameLine("a b", "c"));
    ASSERT_TRUE(mirror.save());
    EXPECT_EQ(readBytes(folder / "descript.ion"), "\"a \r\n\"c\" comment");
}

TEST_P(MirrorFileTest, TwoFilesThatDifferInCaseKeepOneLineEach) {
    auto folder = makeFolder(fresh() / "d");
    makeFile(folder / "A.txt");
    makeFile(folder / "a.txt");
    if (std::filesystem::equivalent(folder / "A.txt", folder / "a.txt")) {
        GTEST_SKIP() << "the volume does not tell names apart by case";
    }
    const std::string prefix = gbk::kMirrorMarker + gbk::kFile + "+";
    writeBytes(folder / "descript.ion",
               "\r\n\"A.txt\"" + prefix + "1\r\n\"a.txt\"" + prefix + "2\r\nB.TXT legacy");
    MirrorFile mirror(files, folder);
    ASSERT_TRUE(mirror.setLine("a.txt", "<文件>+3"));
    ASSERT_TRUE(mirror.removeLine("A.txt"));
    ASSERT_FALSE(mirror.removeLine("A.txt"));  // never the line of a.txt
    makeFile(folder / "b.txt");
    ASSERT_TRUE(mirror.setLine("b.txt", "<文件>+4"));  // a line the Windows tool wrote
    ASSERT_TRUE(mirror.save());
    EXPECT_EQ(readBytes(folder / "descript.ion"),
              "\r\n\"a.txt\"" + prefix + "3\r\n\"b.txt\"" + prefix + "4");
}

TEST_P(MirrorFileTest, WritesGbkLinesAndKeepsOtherLinesByteForByte) {
    auto folder = makeFolder(fresh() / "d");
    MirrorFile mirror(files, folder);
    ASSERT_TRUE(mirror.setLine("甲.txt", "<文件>+甲+乙"));
    ASSERT_TRUE(mirror.save());
    const std::string line = "\"" + gbk::kJia + ".txt\"" + gbk::kMirrorMarker + gbk::kFile + "+" +
                             gbk::kJia + "+" + gbk::kYi;
    EXPECT_EQ(readBytes(folder / "descript.ion"), "\r\n" + line);

    // Bytes that are not GBK text stay exactly as they were.
    const std::string foreign = "odd.bin \xFF\xFE\x80 note";
    writeBytes(folder / "descript.ion", foreign + "\r\n" + line);
    MirrorFile again(files, folder);
    ASSERT_TRUE(again.setLine("b.txt", "<文件>+丙"));
    ASSERT_TRUE(again.removeLine("甲.TXT"));
    ASSERT_TRUE(again.save());
    EXPECT_EQ(readBytes(folder / "descript.ion"),
              foreign + "\r\n\"b.txt\"" + gbk::kMirrorMarker + gbk::kFile + "+" + gbk::kBing);
}

TEST_P(MirrorFileTest, NamesThatAreNotUtf8KeepOneLineEach) {
    auto folder = makeFolder(fresh() / "d");
    const std::string prefix = gbk::kMirrorMarker + gbk::kFile + "+";
    // Latin-1 names: one whose bytes are no GBK text, one whose bytes happen to be.
    for (const std::string name : {"caf\xE9.txt", "caf\xE9s.txt"}) {
        SCOPED_TRACE(name);
        writeBytes(folder / "descript.ion", "other.txt note");
        for (const char* tag : {"a", "b"}) {
            MirrorFile mirror(files, folder);
            ASSERT_TRUE(mirror.setLine(name, std::string("<文件>+") + tag));
            ASSERT_TRUE(mirror.save());
        }
        EXPECT_EQ(readBytes(folder / "descript.ion"),
                  "other.txt note\r\n\"" + name + "\"" + prefix + "b");
        MirrorFile renamed(files, folder);
        ASSERT_TRUE(renamed.renameLine(name, "x" + name));
        ASSERT_TRUE(renamed.save());
        MirrorFile removed(files, folder);
        ASSERT_TRUE(removed.removeLine("x" + name));
        ASSERT_TRUE(removed.save());
        EXPECT_EQ(readBytes(folder / "descript.ion"), "other.txt note");
    }
}

TEST_P(MirrorFileTest, SingleObjectUpdateAndRemoval) {
    auto folder = makeFolder(fresh() / "d");
    ASSERT_TRUE(updateMirrorLine(files, folder, "a.txt", "<文件>+甲"));
    ASSERT_TRUE(updateMirrorLine(files, folder, "b.txt", "<文件>+乙"));
    ASSERT_TRUE(updateMirrorLine(files, folder, "A.TXT", "<文件>+丙"));
    const std::string prefix = gbk::kMirrorMarker + gbk::kFile + "+";
    EXPECT_EQ(readBytes(folder / "descript.ion"),
              "\r\n\"b.txt\"" + prefix + gbk::kYi + "\r\n\"A.TXT\"" + prefix + gbk::kBing);
    ASSERT_TRUE(removeMirrorLine(files, folder, "b.txt"));
    EXPECT_EQ(readBytes(folder / "descript.ion"), "\r\n\"A.TXT\"" + prefix + gbk::kBing);
    files.setRule(failOn(Op::Read, "descript.ion", ErrorCode::Io));
    EXPECT_FALSE(removeMirrorLine(files, folder, "A.TXT"));
    EXPECT_FALSE(updateMirrorLine(files, folder, "c", "<文件>"));
    files.setRule({});
    EXPECT_EQ(readBytes(folder / "descript.ion"), "\r\n\"A.TXT\"" + prefix + gbk::kBing);
}

TEST_P(MirrorFileTest, RemovingFromAMissingFileCreatesNothing) {
    auto folder = makeFolder(fresh() / "d");
    MirrorFile mirror(files, folder);
    EXPECT_FALSE(mirror.removeLine("a.txt"));
    ASSERT_TRUE(mirror.save());
    EXPECT_FALSE(std::filesystem::exists(folder / "descript.ion"));
}

TEST_P(MirrorFileTest, RefusesLineBreaksInNamesAndRecords) {
    auto folder = makeFolder(fresh() / "d");
    MirrorFile mirror(files, folder);
    EXPECT_EQ(mirror.setLine("a\nb", "<文件>").error().code, ErrorCode::InvalidArgument);
    EXPECT_EQ(mirror.setLine("a", "<文件>+x\r\ny").error().code, ErrorCode::InvalidArgument);
    EXPECT_FALSE(mirror.dirty());
}

TEST_P(MirrorFileTest, RenameMovesTheLineAndDropsAStaleOne) {
    auto folder = makeFolder(fresh() / "d");
    writeBytes(folder / "descript.ion", "\r\nnew.txt stale\r\nold.txt keep this");
    MirrorFile mirror(files, folder);
    EXPECT_TRUE(mirror.renameLine("OLD.txt", "new.txt"));
    EXPECT_FALSE(mirror.renameLine("none.txt", "x"));
    ASSERT_TRUE(mirror.save());
    EXPECT_EQ(readBytes(folder / "descript.ion"), "\r\n\"new.txt\" keep this");

    // In a file with LF line ends the lines keep them.
    writeBytes(folder / "descript.ion", "new.txt stale\nold.txt keep this\nz y\n");
    MirrorFile lf(files, folder);
    EXPECT_TRUE(lf.renameLine("old.txt", "new.txt"));
    ASSERT_TRUE(lf.save());
    EXPECT_EQ(readBytes(folder / "descript.ion"), "\"new.txt\" keep this\nz y\n");
}

TEST_P(MirrorFileTest, HiddenReadOnlyFileLosesBothAttributes) {
    if (GetParam() == VolumeKind::Ext4) {
        GTEST_SKIP() << "ext4 keeps no such attributes";
    }
    auto folder = makeFolder(fresh() / "d");
    auto ion = folder / "descript.ion";
    writeBytes(ion, "x y");
    std::uint32_t bits = *ntfsAttributes(ion) | kReadOnlyAttribute | kHiddenAttribute;
    ASSERT_EQ(setxattr(ion.c_str(), "system.ntfs_attrib", &bits, sizeof bits, 0), 0);
    MirrorFile mirror(files, folder);
    ASSERT_TRUE(mirror.setLine("a", "<文件>+甲"));
    ASSERT_TRUE(mirror.save());
    EXPECT_EQ(*ntfsAttributes(ion) & 0x3u, 0u);
    EXPECT_EQ(readBytes(ion), "x y\r\n\"a\"" + gbk::kMirrorMarker + gbk::kFile + "+" + gbk::kJia);
}

TEST_P(MirrorFileTest, BatchReadsEachFileOnceAndReportsRefusedWrites) {
    auto one = makeFolder(fresh() / "one");
    auto two = makeFolder(fresh() / "two");
    CallCounter counter;
    countCalls(counter);
    MirrorBatch batch(files);
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(batch.setLine(one / name, "<文件>+甲"));
        ASSERT_TRUE(batch.setLine(two / name, "<文件>+乙"));
    }
    ASSERT_TRUE(batch.removeLine(one / "b"));
    EXPECT_TRUE(batch.saveAll().empty());
    EXPECT_EQ(counter.count(Op::Read, "descript.ion"), 2);
    EXPECT_EQ(counter.count(Op::Write, "descript.ion"), 2);
    const std::string prefix = gbk::kMirrorMarker + gbk::kFile + "+";
    EXPECT_EQ(readBytes(one / "descript.ion"),
              "\r\n\"a\"" + prefix + gbk::kJia + "\r\n\"c\"" + prefix + gbk::kJia);

    files.setRule(failOn(Op::Write, "two"));
    MirrorBatch refused(files);
    ASSERT_TRUE(refused.setLine(two / "d", "<文件>"));
    auto failed = refused.saveAll();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].first, two);
    EXPECT_NE(failed[0].second.message.find("descript.ion"), std::string::npos);
    EXPECT_EQ(findMirrorLine(realFiles->readFile(two / "descript.ion").value(), "d"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Volumes, MirrorFileTest, kAllVolumes, VolumeKindName());

}  // namespace
}  // namespace qm
