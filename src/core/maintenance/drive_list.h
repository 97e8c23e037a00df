// The drives the whole-disk jobs walk: every local mounted filesystem of fixed, removable or RAM
// type, once each, in the order the system lists them. Network, optical and pseudo filesystems
// are left out; a bind mount of a filesystem already listed is the same drive.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/mount_table.h"

namespace qm {

// The numbers the drive-type query has always answered with.
enum class DriveType : int {
    Unknown = 0,
    Removable = 1,
    Fixed = 2,
    Network = 3,
    Optical = 4,
    RamDisk = 5,
};

struct MountEntry {
    std::string device;  // "major:minor"
    std::string root;    // the part of the filesystem mounted here ("/" unless a bind mount)
    std::filesystem::path mountPoint;
    std::string fsType;
    std::string source;
};

struct Drive {
    std::filesystem::path mountPoint;
    std::string fsType;
    DriveType type = DriveType::Unknown;
};

// Lines of /proc/self/mountinfo; malformed lines are skipped.
std::vector<MountEntry> parseMountInfo(std::string_view text);

// Whether the block device "major:minor" is removable; a seam for tests (the system's answer is
// isRemovableBlockDevice of the platform layer).
using RemovableQuery = std::function<bool(const std::string& device)>;

DriveType classifyMount(const MountEntry& entry, const RemovableQuery& isRemovable);

// The walkable drives among the mounts, in mount order: types 1, 2 and 5, each filesystem once.
std::vector<Drive> drivesFromMounts(const std::vector<MountEntry>& mounts,
                                    const RemovableQuery& isRemovable);

// The drives of this machine now.
std::vector<Drive> currentDrives();

// The mount point that holds `path` (the program folder's for "defpath").
std::filesystem::path mountPointOf(const std::filesystem::path& path);

}  // namespace qm
