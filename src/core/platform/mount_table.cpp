#include "core/platform/mount_table.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qm {

std::string mountTableText() {
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isRemovableBlockDevice(const std::string& device) {
    // /sys/dev/block/M:m is the disk or one of its partitions; a partition's disk is its parent.
    std::error_code ec;
    auto node = std::filesystem::canonical("/sys/dev/block/" + device, ec);
    if (ec) {
        return false;
    }
    for (auto dir = node; dir.has_relative_path(); dir = dir.parent_path()) {
        std::ifstream flag(dir / "removable");
        int removable = 0;
        if (flag >> removable) {
            return removable == 1;
        }
        if (dir.parent_path() == dir) {
            break;
        }
    }
    return false;
}

}  // namespace qm
