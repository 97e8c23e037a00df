// Pseudo filesystems (proc, sysfs, cgroup, debugfs, devpts, …) show the running system's state,
// not anyone's files: a recursive walk never enters one, so a search or whole-disk job started at
// "/" neither lists /proc's thousands of entries nor reports its unreadable folders. Such a folder
// is still listed as a folder, and a walk started inside one (or a plain listing, as the folder
// tree shows) reads it as asked.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/walk/directory_reader.h"

namespace qm {

// By the mount table's name of the type ("proc", "devtmpfs", …).
bool isPseudoFilesystemType(std::string_view name);
// By the statfs number, for the kinds that have a number of their own.
bool isPseudoFilesystemMagic(std::uint64_t magic);

// Whether a recursive walk leaves out sub-folder entry `index` of `listing` (the entries of a
// folder it reads), whose path is `path`: true when the entry is the mount point of a pseudo
// filesystem. Only an entry on another device than its folder is looked at further.
bool isPseudoFilesystemFolder(const DirectoryListing& listing, std::size_t index,
                              const std::string& path);

// The same test made by a walk on each folder it has opened rather than on its parent's entries:
// what each device holds is asked once, and the device of the walk's start folder is always
// walked (a walk started inside a pseudo filesystem reads it as asked). Thread-safe.
class PseudoFilesystemDevices {
public:
    // Before any other folder: the start folder, named by its own listing.
    void walkStartedAt(FolderId start);
    // Whether the walk leaves out `folder` (its path), which it has opened as `id`.
    bool leavesOut(const std::string& folder, FolderId id);

private:
    // Set before the walk queues any other folder, so the workers read it without the lock.
    std::optional<std::uint64_t> m_startDevice;
    std::mutex m_mutex;
    std::unordered_map<std::uint64_t, bool> m_pseudoByDevice;
};

}  // namespace qm
