/*
 * Names the filesystem type of a folder, either by the statfs number or by the mount table line of
 * the folder's device. mountTypeOf formats the device as "major:minor" and hands it, with the
 * table text, to mountTypeOfDevice.
 */
#include "core/platform/filesystem_type.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include <sstream>

#include "core/platform/mount_table.h"

namespace qm {

// Each line's third field is compared with `device`; the type is the first field after "-". For
// example, "36 35 98:0 / /mnt rw - ext4 /dev/sda1 rw" with "98:0" gives "ext4".
std::string mountTypeOfDevice(std::string_view mountTable, std::string_view device) {
    std::istringstream lines{std::string(mountTable)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, parent, lineDevice, field;
        if (!(fields >> id >> parent >> lineDevice) || lineDevice != device) {
            continue;
        }
        // Skips the optional fields up to the "-" separator.
        while (fields >> field && field != "-") {
        }
        if (field == "-" && fields >> field) {
            return field;
        }
    }
    return {};
}

std::optional<std::uint64_t> filesystemMagicOf(const std::string& folder) {
    struct statfs volume {};
    if (::statfs(folder.c_str(), &volume) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(volume.f_type);
}

std::string mountTypeOf(const std::string& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        return {};
    }
    return mountTypeOfDevice(mountTableText(),
                             fmt::format("{}:{}", major(status.st_dev), minor(status.st_dev)));
}

}  // namespace qm
