#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "support/test_volume.h"

namespace qm {
namespace {

using test::VolumeKind;

class FileReplaceTest : public test::VolumeTest {
protected:
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
};

// The NTFS attributes but Archive, which the volume sets on every change, as Windows does.
int ntfsAttributes(const std::filesystem::path& file) {
    unsigned char value[4] = {};
    if (::getxattr(file.c_str(), "system.ntfs_attrib_be", value, sizeof value) != 4) {
        return -1;
    }
    return ((value[0] << 24) | (value[1] << 16) | (value[2] << 8) | value[3]) & ~0x20;
}

// desktop.ini and descript.ion are replaced whole; to everyone else they must stay the same file:
// Windows ignores a desktop.ini that lost Hidden+System, and their own streams hold records.
TEST_P(FileReplaceTest, ReplacingKeepsAttributesStreamsOwnerAndMode) {
    for (const char* name : {"desktop.ini", "descript.ion"}) {
        const auto file = fresh() / name;
        test::writeBytes(file, "old");
        ::chmod(file.c_str(), 0640);
        (void)::chown(file.c_str(), 1234, 4321);
        ASSERT_TRUE(streams->write(file, "streamtag", "<record>"));
        if (GetParam() != VolumeKind::Ext4) {
            const char hiddenSystem[4] = {0, 0, 0, 0x06};
            ASSERT_EQ(::setxattr(file.c_str(), "system.ntfs_attrib_be", hiddenSystem, 4, 0), 0);
        }
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        const int attributes = ntfsAttributes(file);
        const auto leftover = fresh() / ("." + std::string(name) + ".0123456789abcdef.tmp");
        test::writeBytes(leftover, "interrupted");

        ASSERT_TRUE(files->writeFile(file, "new"));

        EXPECT_EQ(test::readBytes(file), "new");
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << name;
        EXPECT_EQ(after.st_uid, before.st_uid) << name;
        EXPECT_EQ(after.st_gid, before.st_gid) << name;
        EXPECT_EQ(ntfsAttributes(file), attributes) << name;
        EXPECT_EQ(streams->read(file, "streamtag").value_or("<lost>"), "<record>") << name;
        EXPECT_FALSE(std::filesystem::exists(leftover)) << name;
    }
}

// A scratch file (the walks' path file) trades places with its old copy where the volume can, and
// is renamed over it where not: either way the new bytes stand under the name and no temporary or
// old copy is left. Something else at the name (a folder) is neither replaced nor moved away.
TEST_P(FileReplaceTest, AScratchFileTakesThePlaceOfItsOldCopyOnly) {
    const auto file = fresh() / "temp_qmk.txt";
    for (const char* content : {"first", "second, longer than the first"}) {
        auto writer = files->openAtomic(file, Durability::Scratch);
        ASSERT_TRUE(writer) << writer.error().message;
        ASSERT_TRUE((*writer)->append(content));
        ASSERT_TRUE((*writer)->commit());
        EXPECT_EQ(test::readBytes(file), content);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fresh()),
                            std::filesystem::directory_iterator()),
              1);

    const auto folder = fresh() / "taken";
    std::filesystem::create_directories(folder / "inside");
    auto writer = files->openAtomic(folder, Durability::Scratch);
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->append("x"));
    EXPECT_FALSE((*writer)->commit());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
    EXPECT_FALSE(std::filesystem::exists(fresh() / "taken.part"));
}

INSTANTIATE_TEST_SUITE_P(Volumes, FileReplaceTest, test::kAllVolumes, test::VolumeKindName());

}  // namespace
}  // namespace qm
