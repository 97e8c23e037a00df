#include "core/walk/pseudo_filesystems.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_map>

#include "core/platform/filesystem_type.h"

namespace qm {

namespace {

constexpr std::array<std::uint64_t, 22> kPseudoMagics = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x74726163,  // tracefs
    0x64626720,  // debugfs
    0x73636673,  // securityfs
    0x6165676c,  // pstore
    0xcafe4a11,  // bpf
    0x62656570,  // configfs
    0x65735543,  // fusectl
    0x19800202,  // mqueue
    0x958458f6,  // hugetlbfs
    0x0187,      // autofs
    0x42494e4d,  // binfmt_misc
    0x1cd1,      // devpts
    0xde5e81e4,  // efivarfs
    0x6e736673,  // nsfs
    0xf97cff8c,  // selinuxfs
    0x67596969,  // rpc_pipefs
    0x6e667364,  // nfsd
    0x43415d53,  // smackfs
};

constexpr std::array<std::string_view, 23> kPseudoTypes = {
    "proc",    "sysfs",      "devtmpfs",   "cgroup", "cgroup2",     "tracefs",
    "debugfs", "securityfs", "pstore",     "bpf",    "configfs",    "fusectl",
    "mqueue",  "hugetlbfs",  "autofs",     "devpts", "binfmt_misc", "efivarfs",
    "nsfs",    "selinuxfs",  "rpc_pipefs", "nfsd",   "smackfs"};

// devtmpfs reports the number of tmpfs, so only the mount table tells them apart; what it said is
// kept per device, as reading the table at every mount point of a RAM disk would slow its walk.
bool isDeviceFilesystem(const std::string& path, FolderId folder) {
    static std::mutex mutex;
    static std::unordered_map<std::uint64_t, bool> byDevice;
    if (folder.known()) {
        std::lock_guard lock(mutex);
        if (auto known = byDevice.find(folder.device); known != byDevice.end()) {
            return known->second;
        }
    }
    const bool device = isPseudoFilesystemType(mountTypeOf(path));
    if (folder.known()) {
        std::lock_guard lock(mutex);
        byDevice[folder.device] = device;
    }
    return device;
}

}  // namespace

bool isPseudoFilesystemType(std::string_view name) {
    return std::ranges::find(kPseudoTypes, name) != kPseudoTypes.end();
}

bool isPseudoFilesystemMagic(std::uint64_t magic) {
    return std::ranges::find(kPseudoMagics, magic) != kPseudoMagics.end();
}

namespace {

bool isPseudoFilesystemAt(const std::string& path, FolderId folder) {
    const std::optional<std::uint64_t> magic = filesystemMagicOf(path);
    if (!magic) {
        return false;
    }
    if (*magic == kTmpfsMagic) {
        return isDeviceFilesystem(path, folder);
    }
    return isPseudoFilesystemMagic(*magic);
}

}  // namespace

bool isPseudoFilesystemFolder(const DirectoryListing& listing, std::size_t index,
                              const std::string& path) {
    const FolderId folder = listing.folderId(index);
    if (folder.known() && listing.id().known() && folder.device == listing.id().device) {
        return false;
    }
    return isPseudoFilesystemAt(path, folder);
}

void PseudoFilesystemDevices::walkStartedAt(FolderId start) {
    if (start.known()) {
        m_startDevice = start.device;
        std::lock_guard lock(m_mutex);
        m_pseudoByDevice[start.device] = false;
    }
}

bool PseudoFilesystemDevices::leavesOut(const std::string& folder, FolderId id) {
    if (!id.known()) {
        return false;  // a reader that names no folder: nothing to tell them apart by
    }
    if (m_startDevice && id.device == *m_startDevice) {
        return false;  // nearly every folder of a walk: no lock taken
    }
    {
        std::lock_guard lock(m_mutex);
        if (auto known = m_pseudoByDevice.find(id.device); known != m_pseudoByDevice.end()) {
            return known->second;
        }
    }
    const bool pseudo = isPseudoFilesystemAt(folder, id);
    std::lock_guard lock(m_mutex);
    return m_pseudoByDevice.emplace(id.device, pseudo).first->second;
}

}  // namespace qm
