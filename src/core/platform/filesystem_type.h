// The kind of filesystem a folder lies on, as the system names it: the number statfs reports
// (cheap) and the type the mount table gives the folder's device (several kinds share one number,
// such as devtmpfs and tmpfs).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

inline constexpr std::uint64_t kTmpfsMagic = 0x01021994;  // tmpfs, and devtmpfs alike

// The statfs number of the filesystem of `folder`; nothing when the system cannot tell.
std::optional<std::uint64_t> filesystemMagicOf(const std::string& folder);

// The mount table's type of the filesystem of `folder`; empty when it cannot be known.
std::string mountTypeOf(const std::string& folder);

// The type the mount table text gives the device "major:minor"; empty when it lists none.
std::string mountTypeOfDevice(std::string_view mountTable, std::string_view device);

}  // namespace qm
