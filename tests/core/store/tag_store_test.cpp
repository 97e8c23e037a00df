#include "core/store/tag_store.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace qm {
namespace {

using namespace test;

class TagStoreTest : public StoreTest {
protected:
    TagStore store{streams, files};
};

TEST_P(TagStoreTest, FileRecordIsTheWholeStreamInGbk) {
    auto file = makeFile(fresh() / "合同 2023.txt");
    EXPECT_EQ(store.readFileRecord(file).value(), "");
    ASSERT_TRUE(store.writeFileRecord(file, "<文件>+甲+乙+"));
    EXPECT_EQ(rawStream(file, "streamtag"), gbk::kFile + "+" + gbk::kJia + "+" + gbk::kYi + "+");
    EXPECT_EQ(store.readFileRecord(file).value(), "<文件>+甲+乙+");
    ASSERT_TRUE(store.writeFileRecord(file, "<文件>+丙"));  // replaced whole, not appended
    EXPECT_EQ(rawStream(file, "streamtag"), gbk::kFile + "+" + gbk::kBing);
    ASSERT_TRUE(store.deleteFileRecord(file));
    EXPECT_EQ(rawStream(file, "streamtag"), "<missing>");
    EXPECT_EQ(store.readFileRecord(file).value(), "");
    EXPECT_TRUE(store.deleteFileRecord(file));
    EXPECT_EQ(readBytes(file), "content");
}

TEST_P(TagStoreTest, FolderRecordIsAKeyOfDesktopIni) {
    auto folder = makeFolder(fresh() / "项目");
    EXPECT_EQ(store.readFolderRecord(folder).value(), "");
    ASSERT_TRUE(store.writeFolderRecord(folder, "<目录>+甲"));
    const std::string section = gbk::kTagSection + "\r\n" + gbk::kTagKey + "=";
    EXPECT_EQ(readBytes(folder / "desktop.ini"), section + gbk::kFolder + "+" + gbk::kJia + "\r\n");
    EXPECT_EQ(store.readFolderRecord(folder).value(), "<目录>+甲");
    EXPECT_EQ(rawStream(folder, "streamtag"), "<missing>");  // folders never get the stream

    ASSERT_TRUE(store.deleteFolderRecord(folder));
    EXPECT_EQ(readBytes(folder / "desktop.ini"), gbk::kTagSection + "\r\n");
    EXPECT_EQ(store.readFolderRecord(folder).value(), "");
}

TEST_P(TagStoreTest, FolderRecordKeepsTheRestOfDesktopIni) {
    auto folder = makeFolder(fresh() / "f");
    const std::string shell = "[.ShellClassInfo]\r\nIconResource=x.ico,0\r\n";
    writeBytes(folder / "desktop.ini", shell);
    ASSERT_TRUE(store.writeFolderRecord(folder, "<目录>+乙"));
    EXPECT_EQ(readBytes(folder / "desktop.ini"), shell + gbk::kTagSection + "\r\n" + gbk::kTagKey +
                                                     "=" + gbk::kFolder + "+" + gbk::kYi + "\r\n");
    ASSERT_TRUE(store.deleteFolderRecord(folder));
    EXPECT_EQ(readBytes(folder / "desktop.ini"), shell + gbk::kTagSection + "\r\n");
}

TEST_P(TagStoreTest, WrongOrMissingObjectsAreErrorsThatWriteNothing) {
    auto file = makeFile(fresh() / "a.txt");
    auto folder = makeFolder(fresh() / "d");
    EXPECT_EQ(store.writeFileRecord(folder, "<文件>+x").error().code, ErrorCode::InvalidArgument);
    EXPECT_EQ(store.writeFolderRecord(file, "<目录>+x").error().code, ErrorCode::InvalidArgument);
    EXPECT_EQ(store.readFileRecord(fresh() / "gone").error().code, ErrorCode::NotFound);
    EXPECT_EQ(store.writeFolderRecord(fresh() / "gone", "<目录>+x").error().code,
              ErrorCode::NotFound);
    EXPECT_FALSE(std::filesystem::exists(fresh() / "gone"));
    EXPECT_EQ(store.writeFolderRecord(folder, "<目录>+a\r\nb").error().code,
              ErrorCode::InvalidArgument);
    EXPECT_FALSE(std::filesystem::exists(folder / "desktop.ini"));
}

TEST_P(TagStoreTest, RefusedWritesKeepTheOldRecord) {
    auto file = makeFile(fresh() / "a.txt");
    auto folder = makeFolder(fresh() / "d");
    ASSERT_TRUE(store.writeFileRecord(file, "<文件>+甲"));
    ASSERT_TRUE(store.writeFolderRecord(folder, "<目录>+甲"));
    streams.setRule(failOn(Op::Write, "a.txt"));
    files.setRule(failOn(Op::Write, "desktop.ini", ErrorCode::VolumeFull));
    EXPECT_EQ(store.writeFileRecord(file, "<文件>+乙").error().code, ErrorCode::AccessDenied);
    EXPECT_EQ(store.writeFolderRecord(folder, "<目录>+乙").error().code, ErrorCode::VolumeFull);
    EXPECT_EQ(store.readFileRecord(file).value(), "<文件>+甲");
    EXPECT_EQ(store.readFolderRecord(folder).value(), "<目录>+甲");
}

TEST_P(TagStoreTest, UnreadableStoreIsAnErrorNotAnEmptyRecord) {
    auto file = makeFile(fresh() / "a.txt");
    streams.setRule(failOn(Op::Read, "a.txt", ErrorCode::Io));
    EXPECT_EQ(store.readFileRecord(file).error().code, ErrorCode::Io);
}

INSTANTIATE_TEST_SUITE_P(Volumes, TagStoreTest, kAllVolumes, VolumeKindName());

}  // namespace
}  // namespace qm
