#include "core/maintenance/drive_list.h"

#include "core/platform/mount_table.h"

#include <set>
#include <sstream>

namespace qm {

namespace {

const std::set<std::string, std::less<>> kNetworkTypes = {
    "nfs",       "nfs4",        "cifs",      "smb3",  "smbfs",      "ncpfs",
    "afs",       "ceph",        "9p",        "davfs", "fuse.sshfs", "fuse.glusterfs",
    "glusterfs", "fuse.rclone", "fuse.s3fs", "lustre"};
const std::set<std::string, std::less<>> kOpticalTypes = {"iso9660", "udf"};
const std::set<std::string, std::less<>> kRamTypes = {"tmpfs", "ramfs"};
const std::set<std::string, std::less<>> kBlockTypes = {
    "ext2",    "ext3", "ext4", "xfs",      "btrfs",   "vfat", "exfat",   "ntfs",  "ntfs3",
    "fuseblk", "f2fs", "jfs",  "reiserfs", "hfsplus", "zfs",  "overlay", "msdos", "fuse.ntfs-3g"};
// System runtime areas: RAM filesystems there are the system's, not the user's drives.
constexpr std::string_view kSystemAreas[] = {"/proc", "/sys", "/dev", "/run"};

// mountinfo escapes blanks, tabs, line breaks and backslashes as octal (\040 and so on).
std::string unescapeMountField(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            auto octal = field.substr(i + 1, 3);
            bool isOctal =
                octal.size() == 3 && octal.find_first_not_of("01234567") == std::string_view::npos;
            if (isOctal) {
                out.push_back(static_cast<char>((octal[0] - '0') * 64 + (octal[1] - '0') * 8 +
                                                (octal[2] - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

bool inSystemArea(const std::filesystem::path& mountPoint) {
    std::string p = mountPoint.string();
    for (auto area : kSystemAreas) {
        if (p == area || p.starts_with(std::string(area) + "/")) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<MountEntry> parseMountInfo(std::string_view text) {
    std::vector<MountEntry> entries;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, options, field;
        if (!(fields >> id >> parent >> device >> root >> mountPoint >> options)) {
            continue;
        }
        while (fields >> field && field != "-") {
        }
        MountEntry entry;
        if (field != "-" || !(fields >> entry.fsType)) {
            continue;
        }
        fields >> entry.source;
        entry.device = device;
        entry.root = unescapeMountField(root);
        entry.mountPoint = unescapeMountField(mountPoint);
        entry.source = unescapeMountField(entry.source);
        entries.push_back(std::move(entry));
    }
    return entries;
}

DriveType classifyMount(const MountEntry& entry, const RemovableQuery& isRemovable) {
    if (kNetworkTypes.contains(entry.fsType)) {
        return DriveType::Network;
    }
    if (kOpticalTypes.contains(entry.fsType)) {
        return DriveType::Optical;
    }
    if (kRamTypes.contains(entry.fsType)) {
        return inSystemArea(entry.mountPoint) ? DriveType::Unknown : DriveType::RamDisk;
    }
    // A plain FUSE mount whose source is a device or an image file (ntfs-3g on an image) is a
    // disk; other FUSE sources are services, not drives.
    bool fuseOnFile = entry.fsType == "fuse" && entry.source.starts_with('/');
    if (!kBlockTypes.contains(entry.fsType) && !fuseOnFile) {
        return DriveType::Unknown;  // proc, sysfs, cgroup, squashfs, other FUSE: not drives
    }
    return isRemovable && isRemovable(entry.device) ? DriveType::Removable : DriveType::Fixed;
}

std::vector<Drive> drivesFromMounts(const std::vector<MountEntry>& mounts,
                                    const RemovableQuery& isRemovable) {
    std::vector<Drive> drives;
    std::set<std::string> seenDevices;
    for (const auto& mount : mounts) {
        DriveType type = classifyMount(mount, isRemovable);
        bool walkable =
            type == DriveType::Removable || type == DriveType::Fixed || type == DriveType::RamDisk;
        // Every filesystem instance has its own device number, so a bind mount repeats one.
        if (!walkable || !seenDevices.insert(mount.device).second) {
            continue;
        }
        drives.push_back({mount.mountPoint, mount.fsType, type});
    }
    return drives;
}

std::vector<Drive> currentDrives() {
    return drivesFromMounts(parseMountInfo(mountTableText()), isRemovableBlockDevice);
}

std::filesystem::path mountPointOf(const std::filesystem::path& path) {
    std::error_code ec;
    auto target = std::filesystem::weakly_canonical(path, ec);
    std::filesystem::path best = "/";
    for (const auto& mount : parseMountInfo(mountTableText())) {
        auto rel = target.lexically_relative(mount.mountPoint);
        bool inside = !rel.empty() && *rel.begin() != "..";
        if (inside && mount.mountPoint.string().size() > best.string().size()) {
            best = mount.mountPoint;
        }
    }
    return best;
}

}  // namespace qm
