#include "core/store/tag_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "core/store/memo.h"
#include "core/store/mirror_file.h"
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

TEST_P(TagStoreTest, TheFoldersOwnFilesAreRefusedAsObjects) {
    MemoStore memos{streams, files};
    for (const char* name : {"desktop.ini", "descript.ion", "Desktop.INI"}) {
        auto file = makeFile(fresh() / name);
        auto tagged = store.writeFileRecord(file, "<文件>+甲");
        ASSERT_FALSE(tagged) << name;
        EXPECT_EQ(tagged.error().code, ErrorCode::InvalidArgument);
        EXPECT_NE(tagged.error().message.find("folder's own records"), std::string::npos);
        EXPECT_FALSE(memos.writeMemo(file, "备注")) << name;
        EXPECT_EQ(rawStream(file, "streamtag"), "<missing>");
        EXPECT_EQ(rawStream(file, "streammemo"), "<missing>");
    }
}

// What a hostile user may put in place of a folder's own files; each must be a clear error for
// that folder, never a hang, an endless read or the contents of a file the user cannot read.
TEST_P(TagStoreTest, PlantedFifosDevicesAndLinksAreErrorsNotHangs) {
    auto secret = makeFile(fresh() / "secret", gbk::kTagSection + "\r\n" + gbk::kTagKey + "=x\r\n");
    struct Plant {
        const char* what;
        std::function<bool(const std::filesystem::path&)> make;
    };
    const Plant plants[] = {
        {"fifo", [](const auto& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"zero", [](const auto& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
        {"link", [&](const auto& p) { return ::symlink(secret.c_str(), p.c_str()) == 0; }},
        {"folder", [](const auto& p) { return ::mkdir(p.c_str(), 0755) == 0; }},
    };
    for (const auto& plant : plants) {
        for (const char* own : {"desktop.ini", "descript.ion"}) {
            auto folder = makeFolder(fresh() / (std::string(plant.what) + "-" + own));
            auto file = makeFile(folder / "a.txt");
            if (!plant.make(folder / own)) {
                continue;  // this volume cannot hold that kind of object
            }
            if (std::string_view(own) == "desktop.ini") {
                EXPECT_FALSE(store.readFolderRecord(folder)) << plant.what;
                EXPECT_FALSE(store.writeFolderRecord(folder, "<目录>+甲")) << plant.what;
            } else {
                EXPECT_FALSE(updateMirrorLine(files, folder, "a.txt", "<文件>+甲")) << plant.what;
            }
            struct stat st {};
            ASSERT_EQ(::lstat((folder / own).c_str(), &st), 0);
            EXPECT_FALSE(S_ISREG(st.st_mode)) << plant.what << " " << own << " was replaced";
        }
    }
    EXPECT_EQ(readBytes(secret), gbk::kTagSection + "\r\n" + gbk::kTagKey + "=x\r\n");
}

TEST_P(TagStoreTest, UnreadableStoreIsAnErrorNotAnEmptyRecord) {
    auto file = makeFile(fresh() / "a.txt");
    streams.setRule(failOn(Op::Read, "a.txt", ErrorCode::Io));
    EXPECT_EQ(store.readFileRecord(file).error().code, ErrorCode::Io);
}

INSTANTIATE_TEST_SUITE_P(Volumes, TagStoreTest, kAllVolumes, VolumeKindName());

}  // namespace
}  // namespace qm
