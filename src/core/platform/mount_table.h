// The system's table of mounted volumes and the removable flag of block devices: what the drive
// list of the whole-disk jobs is made from, read here so the jobs never touch /proc or /sys.
#pragma once

#include <string>

namespace qm {

// The text of /proc/self/mountinfo (empty when it cannot be read).
std::string mountTableText();

// Whether the block device "major:minor" is removable (from /sys); false when unknown.
bool isRemovableBlockDevice(const std::string& device);

}  // namespace qm
