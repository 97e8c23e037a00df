#include "core/platform/profile.h"

#include <gtest/gtest.h>

#include "core/platform/codepage.h"
#include "support/failing_platform.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

std::string gbk(std::string_view utf8) {
    return codepage::encode(utf8);
}

TEST(ProfileText, ReadsWithProfileSemantics) {
    ProfileText text(
        gbk("; comment\r\n[Other]\r\nkey=wrong\r\n[文件夹标签]\r\n  标签内容 =  <目录>+a+ \r\n"
            "KEY=\"quoted\"\r\nkey=second\r\nempty=\r\n[文件夹标签]\r\nlate=1\r\n"));
    EXPECT_EQ(text.value("文件夹标签", "标签内容"), "<目录>+a+");
    EXPECT_EQ(text.value("文件夹标签", "key"), "quoted");  // first match, case-insensitive
    EXPECT_EQ(text.value("文件夹标签", "empty"), "");
    EXPECT_EQ(text.value("文件夹标签", "late"), std::nullopt);  // only the first section counts
    EXPECT_EQ(text.value("missing", "key"), std::nullopt);
    EXPECT_EQ(text.value("other", "KEY"), "wrong");
}

TEST(ProfileText, SectionKeysComeFromARealParse) {
    ProfileText text(
        gbk("[常用标签]\r\n常用标签0=a=b\r\n常用标签1=c\r\n=orphan\r\n[快捷键]\r\nx=1"));
    EXPECT_EQ(text.sectionKeys("常用标签"), (std::vector<std::string>{"常用标签0", "常用标签1"}));
    EXPECT_EQ(text.sectionKeys("快捷键"), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(text.sectionKeys("无").empty());
}

TEST(ProfileText, SectionEntriesListEachKeyOnceWithItsFirstValue) {
    ProfileText text(gbk("[a]\r\nk=1\r\nK=2\r\nj= \"3\" \r\n[A]\r\nz=4"));
    EXPECT_EQ(text.sectionEntries("A"),
              (std::vector<std::pair<std::string, std::string>>{{"k", "1"}, {"j", "3"}}));
    EXPECT_TRUE(text.sectionEntries("none").empty());
}

TEST(ProfileText, EditsKeepEveryOtherByte) {
    const std::string original = "junk \xFF\xFE line\n[a]\r\nk=1\r\n\r\n[b]\r\nz=\xCE\xC4";
    struct Edit {
        const char* name;
        std::function<void(ProfileText&)> apply;
        std::string expected;
    };
    const Edit edits[] = {
        {"replace value", [](ProfileText& t) { t.setValue("A", "K", "2"); },
         "junk \xFF\xFE line\n[a]\r\nK=2\r\n\r\n[b]\r\nz=\xCE\xC4"},
        {"add key before blank line", [](ProfileText& t) { t.setValue("a", "n", "文"); },
         "junk \xFF\xFE line\n[a]\r\nk=1\r\nn=\xCE\xC4\r\n\r\n[b]\r\nz=\xCE\xC4"},
        {"add key after last line without break", [](ProfileText& t) { t.setValue("b", "y", "1"); },
         "junk \xFF\xFE line\n[a]\r\nk=1\r\n\r\n[b]\r\nz=\xCE\xC4\r\ny=1\r\n"},
        {"new section", [](ProfileText& t) { t.setValue("c", "q", "v"); },
         "junk \xFF\xFE line\n[a]\r\nk=1\r\n\r\n[b]\r\nz=\xCE\xC4\r\n[c]\r\nq=v\r\n"},
        {"remove key", [](ProfileText& t) { t.removeKey("a", "k"); },
         "junk \xFF\xFE line\n[a]\r\n\r\n[b]\r\nz=\xCE\xC4"},
        {"remove section", [](ProfileText& t) { t.removeSection("a"); },
         "junk \xFF\xFE line\n[b]\r\nz=\xCE\xC4"},
    };
    for (const auto& edit : edits) {
        ProfileText text(original);
        edit.apply(text);
        EXPECT_EQ(text.storedBytes(), edit.expected) << edit.name;
    }
}

// UTF-16LE code units as stored bytes, with the byte-order mark Windows writes.
std::string utf16le(std::u16string_view units) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(ProfileText, Utf16FileIsReadAndWrittenBackInUtf16) {
    // A lone surrogate in a comment and an odd final byte: neither may change.
    const std::string original =
        utf16le(
            u"; \xD800 x\r\n[.ShellClassInfo]\r\nIconResource=a.ico,0\r\n[文件夹标签]\r\n"
            u"标签内容=<目录>+甲+\U00020087+\r\n") +
        "\x41";
    ProfileText text(original);
    EXPECT_EQ(text.value("文件夹标签", "标签内容"), "<目录>+甲+\U00020087+");
    EXPECT_EQ(text.value(".ShellClassInfo", "IconResource"), "a.ico,0");
    EXPECT_EQ(text.storedBytes(), original);  // unchanged text, unchanged bytes

    text.setValue("文件夹标签", "标签内容", "<目录>+乙+");
    text.setValue("新节", "键", "值");
    const std::string expected =
        utf16le(
            u"; \xD800 x\r\n[.ShellClassInfo]\r\nIconResource=a.ico,0\r\n[文件夹标签]\r\n"
            u"标签内容=<目录>+乙+\r\n[新节]\r\n键=值\r\n") +
        "\x41";
    EXPECT_EQ(text.storedBytes(), expected);
    EXPECT_EQ(ProfileText(expected).value("新节", "键"), "值");
}

TEST(Profile, WriteCreatesFileAndFoldersAtomically) {
    test::TempDir dir;
    auto io = makeSystemFileIo();
    Profile profile(*io, dir / "deep/er/config.ini");
    EXPECT_EQ(profile.read("字体", "字体大小", "9"), "9");
    ASSERT_TRUE(profile.write("字体", "字体大小", "12"));
    EXPECT_EQ(test::readBytes(dir / "deep/er/config.ini"), gbk("[字体]\r\n字体大小=12\r\n"));
    EXPECT_EQ(profile.read("字体", "字体大小", "9"), "12");
    ASSERT_TRUE(profile.removeKey("字体", "字体大小"));
    EXPECT_EQ(profile.read("字体", "字体大小", "9"), "9");
    // Only the file itself is left in the folder: no temporary stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "deep/er"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Profile, FailedWriteIsReportedAndLeavesTheFile) {
    test::TempDir dir;
    auto real = makeSystemFileIo();
    test::FailingFileIo io(*real,
                           test::failOn(test::Op::Write, "config.ini", ErrorCode::VolumeFull));
    test::writeBytes(dir / "config.ini", "[a]\r\nk=1\r\n");
    Profile profile(io, dir / "config.ini");
    auto written = profile.write("a", "k", "2");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, ErrorCode::VolumeFull);
    EXPECT_EQ(test::readBytes(dir / "config.ini"), "[a]\r\nk=1\r\n");
}

TEST(Profile, UnreadableFileIsNeverOverwritten) {
    test::TempDir dir;
    auto real = makeSystemFileIo();
    test::FailingFileIo io(*real, test::failOn(test::Op::Read, "config.ini"));
    test::writeBytes(dir / "config.ini", "[a]\r\nk=1\r\n");
    Profile profile(io, dir / "config.ini");
    EXPECT_EQ(profile.read("a", "k", "d"), "d");  // unreadable reads as empty
    EXPECT_FALSE(profile.write("a", "x", "2"));
    EXPECT_EQ(test::readBytes(dir / "config.ini"), "[a]\r\nk=1\r\n");
}

}  // namespace
}  // namespace qm
