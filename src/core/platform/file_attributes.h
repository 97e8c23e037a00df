// File-system calls the store needs beyond streams: creating an empty file and the NTFS
// attribute bits (read-only, hidden) that ntfs-3g shows as "system.ntfs_attrib".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/platform/error.h"

namespace qm {

// Creates every missing folder along the path and a new file of `size` bytes. An existing file
// is refused (never truncated); on failure whatever this call created is removed.
Result<void> createEmptyFile(const std::filesystem::path& file, std::uint64_t size = 0);

inline constexpr std::uint32_t kReadOnlyAttribute = 0x1;
inline constexpr std::uint32_t kHiddenAttribute = 0x2;

// Clears the given NTFS attribute bits (ntfs-3g's "system.ntfs_attrib"). Volumes without such
// attributes (ext4) have nothing to clear: that is success.
Result<void> clearAttributes(const std::filesystem::path& path, std::uint32_t bits);

// The NTFS attribute bits of a path, or nullopt where the volume has none.
std::optional<std::uint32_t> ntfsAttributes(const std::filesystem::path& path);

}  // namespace qm
