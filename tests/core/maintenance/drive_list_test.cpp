#include "core/maintenance/drive_list.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(DriveList, ParsesMountInfoWithEscapesAndOptionalFields) {
    auto mounts = parseMountInfo(
        "27 1 254:0 / / rw,relatime shared:1 master:2 - ext4 /dev/vda rw\n"
        "90 27 8:17 / /media/u/My\\040Disk rw - vfat /dev/sdb1 rw\n"
        "garbage line\n");
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].fsType, "ext4");
    EXPECT_EQ(mounts[0].device, "254:0");
    EXPECT_EQ(mounts[1].mountPoint, "/media/u/My Disk");
    EXPECT_EQ(mounts[1].source, "/dev/sdb1");
}

TEST(DriveList, ClassifiesAndDeduplicatesMounts) {
    const std::string mountInfo =
        "1 0 254:0 / / rw - ext4 /dev/vda rw\n"
        "2 1 0:20 / /proc rw - proc proc rw\n"
        "3 1 0:21 / /sys rw - sysfs sysfs rw\n"
        "4 1 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
        "5 1 0:40 / /mnt/ram rw - tmpfs tmpfs rw\n"
        "6 1 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"
        "7 1 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
        "8 1 0:50 / /mnt/share rw - cifs //server/share rw\n"
        "9 1 254:0 /home /srv/home rw - ext4 /dev/vda rw\n"
        "10 1 0:60 / /mnt/win rw - fuseblk /dev/sdc1 rw\n"
        "11 1 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
        "12 1 0:70 / /run/user/0/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
        "13 1 0:71 / /mnt/image rw - fuse /tmp/disk.img rw\n";
    auto removable = [](const std::string& device) { return device == "8:17"; };
    auto mounts = parseMountInfo(mountInfo);
    const std::pair<size_t, DriveType> types[] = {
        {0, DriveType::Fixed},    {1, DriveType::Unknown},   {3, DriveType::Unknown},
        {4, DriveType::RamDisk},  {5, DriveType::Removable}, {6, DriveType::Optical},
        {7, DriveType::Network},  {9, DriveType::Fixed},     {10, DriveType::Unknown},
        {11, DriveType::Unknown}, {12, DriveType::Fixed}};
    for (auto [index, type] : types) {
        EXPECT_EQ(classifyMount(mounts[index], removable), type) << mounts[index].mountPoint;
    }
    auto drives = drivesFromMounts(mounts, removable);
    std::vector<std::filesystem::path> points;
    for (const auto& d : drives) {
        points.push_back(d.mountPoint);
    }
    // The bind mount /srv/home repeats / and is left out.
    EXPECT_EQ(points, (std::vector<std::filesystem::path>{"/", "/mnt/ram", "/media/stick",
                                                          "/mnt/win", "/mnt/image"}));
}

TEST(DriveList, ThisMachineHasARootDrive) {
    auto drives = currentDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(mountPointOf("/usr/bin"), "/");
}

}  // namespace
}  // namespace qm
