// Walks over a tree holding mounts of the system's pseudo filesystems: they are listed as folders
// but never entered, while a RAM disk in the same tree is walked like any other volume.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/platform/filesystem_type.h"
#include "core/walk/folder_walkers.h"
#include "core/walk/parallel_walker.h"
#include "core/walk/pseudo_filesystems.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// root/mine.txt, root/ram/kept.txt on a tmpfs, and proc, sys and dev mounted below root.
class PseudoFilesystemWalk : public ::testing::Test {
protected:
    // Mounting needs privileges; a mount that fails marks the test skipped.
    void SetUp() override {
        test::writeBytes(m_root / "mine.txt", "1");
        mount("tmpfs", "ram");
        test::writeBytes(m_root / "ram/kept.txt", "2");
        mount("proc", "proc");
        mount("sysfs", "sys");
        mount("devtmpfs", "dev");
    }
    void TearDown() override {
        // Mounts are detached newest first, and MNT_DETACH detaches lazily, so a mount still in
        // use does not block the cleanup.
        for (auto it = m_mounts.rbegin(); it != m_mounts.rend(); ++it) {
            ::umount2(it->c_str(), MNT_DETACH);
        }
    }
    // A mount that fails is not recorded, so TearDown only detaches what was actually mounted.
    void mount(const char* type, const char* folder) {
        fs::create_directories(m_root / folder);
        if (::mount(type, (m_root / folder).c_str(), type, 0, nullptr) != 0) {
            GTEST_SKIP() << type << " cannot be mounted here (" << std::strerror(errno) << ")";
        }
        m_mounts.push_back(m_root / folder);
    }
    std::string root() const { return m_root.string(); }

    // The walkers report paths in different forms, full path or folder plus name, so only sorted
    // file names are compared.
    static std::vector<std::string> names(const std::vector<std::string>& paths) {
        std::vector<std::string> list;
        for (const auto& path : paths) {
            list.push_back(fs::path(path).filename().string());
        }
        std::sort(list.begin(), list.end());
        return list;
    }
    // kept.txt lies on the tmpfs, which counts as a user volume.
    static inline const std::vector<std::string> kUserFiles = {"kept.txt", "mine.txt"};

    test::TempDir m_dir;
    fs::path m_root = m_dir / "root";
    std::vector<fs::path> m_mounts;
};

TEST_F(PseudoFilesystemWalk, fileWalkersFindOnlyTheUsersFiles) {
    TextList found;
    // Each of the three walkers must return only the two user files, with nothing from below proc,
    // sys or dev.
    FindFiles(root(), "*", found, true, false, true);
    EXPECT_EQ(names(found), kUserFiles);

    std::vector<std::string> visited;
    forEachFilePreOrder(root(), [&](const std::string& path) { visited.push_back(path); });
    EXPECT_EQ(names(visited), kUserFiles);

    std::vector<std::string> walked;
    WalkFiles(root(), "*", true, [&](const std::string& folder, const std::string& name) {
        walked.push_back(folder + name);
    });
    EXPECT_EQ(names(walked), kUserFiles);
}

TEST_F(PseudoFilesystemWalk, folderWalkListsThemWithoutEnteringThem) {
    TextList folders;
    // Subfolders come back as bare names; proc, sys and dev are listed even though their contents
    // are not walked.
    FindSubfolders(root(), folders, false, true);
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"dev", "proc", "ram", "sys"}));
}

TEST_F(PseudoFilesystemWalk, parallelWalkWritesOnlyTheUsersFiles) {
    test::TempDir home;
    JobSlot slot{home.path()};
    ParallelWalker walker{slot, home / "temp_qmk.txt"};
    // Without a ParallelWalkControl the walk lists the real folders, so it must skip the pseudo
    // mounts itself.
    auto stats = walker.WalkFilesParallel(root());
    ASSERT_TRUE(stats.has_value()) << stats.error().message;
    EXPECT_EQ(stats->files, 2U);
}

TEST(PseudoFilesystemTypes, namesAndNumbersTellThemFromVolumes) {
    // Pseudo filesystem type names as they appear in the mount table.
    for (std::string_view type : {"proc", "sysfs", "devtmpfs", "cgroup2", "devpts", "mqueue",
                                  "tracefs", "debugfs", "binfmt_misc", "autofs", "bpf"}) {
        EXPECT_TRUE(isPseudoFilesystemType(type)) << type;
    }
    // tmpfs, fuse and overlay volumes can hold user files, and an empty type is not pseudo either.
    for (std::string_view type : {"ext4", "tmpfs", "vfat", "fuseblk", "btrfs", "overlay", ""}) {
        EXPECT_FALSE(isPseudoFilesystemType(type)) << type;
    }
    EXPECT_TRUE(isPseudoFilesystemMagic(0x9fa0));        // proc
    EXPECT_FALSE(isPseudoFilesystemMagic(0xEF53));       // ext4
    EXPECT_FALSE(isPseudoFilesystemMagic(kTmpfsMagic));  // devtmpfs needs the mount table
}

TEST(PseudoFilesystemTypes, mountTableNamesTheTypeOfADevice) {
    // Lines in the layout of the kernel's mountinfo file: the third field is the device as
    // major:minor, and the type follows the lone dash.
    const std::string table =
        "22 1 0:5 / /dev rw,nosuid shared:2 - devtmpfs udev rw\n"
        "23 1 0:21 / /tmp/with\\040blank rw - tmpfs tmpfs rw\n"
        "24 1 8:1 / / rw master:1 shared:3 - ext4 /dev/sda1 rw\n";
    EXPECT_EQ(mountTypeOfDevice(table, "0:5"), "devtmpfs");
    // The escaped blank in the mount point does not shift the fields.
    EXPECT_EQ(mountTypeOfDevice(table, "0:21"), "tmpfs");
    EXPECT_EQ(mountTypeOfDevice(table, "8:1"), "ext4");
    // An unknown device gives an empty type.
    EXPECT_EQ(mountTypeOfDevice(table, "9:9"), "");
}

}  // namespace
}  // namespace qm
