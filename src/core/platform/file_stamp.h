// What tells a file changed by someone else since it was read: its identity, size and time of
// last change. Cheap enough to compare before every rewrite.
#pragma once

#include <cstdint>
#include <filesystem>

namespace qm {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;  // -1: the file does not exist
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file now; a missing or unreadable file has size -1.
FileStamp fileStamp(const std::filesystem::path& file);
// The stamp of the entry itself, a symbolic link not followed.
FileStamp entryStamp(const std::filesystem::path& entry);

}  // namespace qm
