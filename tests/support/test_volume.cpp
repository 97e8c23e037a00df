/*
 * Gives each volume kind a root folder. Ext4 uses the system temporary folder, and each NTFS mode
 * gets one 96 MB image, made and mounted by the shell on first request and kept in a static map
 * for the rest of the process. Before it makes its own image, MountedImage sweeps away qm-ntfs-
 * mounts left by processes that have died, and its destructor runs when statics are torn down.
 * VolumeTest::SetUp turns a missing volume into a skip, or into a failure when NTFS is required,
 * and otherwise gives each test a fresh TempDir below the root.
 */
#include "support/test_volume.h"

#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace qm::test {

namespace {

constexpr std::string_view kMountPrefix = "qm-ntfs-";

bool commandExists(const char* name) {
    std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// Mount points left by a test process that died: unmount them so they do not pile up.
void unmountLeftovers() {
    std::ifstream mounts("/proc/mounts");
    std::string device, point, rest;
    // Each /proc/mounts line starts with the device and the mount point; the rest of the line is
    // read off so that the next read starts on a new line.
    while (mounts >> device >> point && std::getline(mounts, rest)) {
        auto name = std::filesystem::path(point).filename().string();
        if (!name.starts_with(kMountPrefix)) {
            continue;
        }
        // The pid follows the prefix, as in qm-ntfs-1234-ntfs_xattr, and atoi stops at the dash.
        // kill with signal 0 only probes the process, and a nonzero result is taken to mean it is
        // gone, so this process's own mounts are never touched.
        pid_t owner = std::atoi(name.c_str() + kMountPrefix.size());
        if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0) {
            ::umount2(point.c_str(), MNT_DETACH);
        }
    }
}

// One mounted image, unmounted and deleted when the process ends.
class MountedImage {
public:
    MountedImage(VolumeKind kind) {
        unmountLeftovers();
        auto base =
            std::filesystem::temp_directory_path() /
            (std::string(kMountPrefix) + std::to_string(::getpid()) + "-" + volumeName(kind));
        std::filesystem::create_directories(base);
        m_image = base.string() + ".img";
        m_mountPoint = base;
        // Only NtfsColon gets the Windows streams interface; NtfsXattr mounts with ntfs-3g's
        // default.
        std::string options = kind == VolumeKind::NtfsColon ? "-o streams_interface=windows" : "";
        std::ostringstream cmd;
        cmd << "truncate -s 96M '" << m_image.string() << "' && mkntfs -F -q -Q '"
            << m_image.string() << "' >/dev/null 2>&1 && ntfs-3g " << options << " '"
            << m_image.string() << "' '" << m_mountPoint.string() << "'";
        // A failure at any step of the one shell line (truncate, mkntfs or ntfs-3g) leaves
        // m_mounted false.
        m_mounted = std::system(cmd.str().c_str()) == 0;
    }
    ~MountedImage() {
        if (m_mounted) {
            ::umount2(m_mountPoint.c_str(), MNT_DETACH);
        }
        std::error_code ec;
        std::filesystem::remove(m_mountPoint, ec);
        std::filesystem::remove(m_image, ec);
    }
    bool mounted() const { return m_mounted; }
    const std::filesystem::path& root() const { return m_mountPoint; }

private:
    std::filesystem::path m_image;
    std::filesystem::path m_mountPoint;
    bool m_mounted = false;
};

std::optional<std::filesystem::path> ntfsRoot(VolumeKind kind, std::string* whyNot) {
    if (!std::filesystem::exists("/dev/fuse")) {
        *whyNot = "no /dev/fuse on this machine";
        return std::nullopt;
    }
    if (!commandExists("mkntfs") || !commandExists("ntfs-3g")) {
        *whyNot = "mkntfs or ntfs-3g is not installed (scripts/setup.sh installs them)";
        return std::nullopt;
    }
    // The lock makes concurrent first calls build one image per kind. An image that failed stays
    // in the map, so later calls report the failure without trying again.
    static std::mutex mutex;
    static std::map<VolumeKind, std::unique_ptr<MountedImage>> images;
    std::lock_guard lock(mutex);
    auto& image = images[kind];
    if (!image) {
        image = std::make_unique<MountedImage>(kind);
    }
    if (!image->mounted()) {
        *whyNot = "the NTFS image could not be made or mounted";
        return std::nullopt;
    }
    return image->root();
}

}  // namespace

// The TempDir serves as the mount point and is removed after the unmount. Without the privilege to
// mount, the first step fails and false comes back.
bool changeMountTable() {
    TempDir point;
    if (::mount("tmpfs", point.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
        return false;
    }
    return ::umount2(point.path().c_str(), 0) == 0;
}

bool ntfsRequired() {
    // The variable counts whatever its value, even an empty one.
    return std::getenv("QUILLMARK_REQUIRE_NTFS") != nullptr || std::filesystem::exists("/dev/fuse");
}

std::string volumeName(VolumeKind kind) {
    switch (kind) {
        case VolumeKind::Ext4:
            return "ext4";
        case VolumeKind::NtfsXattr:
            return "ntfs_xattr";
        case VolumeKind::NtfsColon:
            return "ntfs_windows";
    }
    // Reached only for a value outside the three enumerators.
    return "unknown";
}

std::optional<std::filesystem::path> volumeRoot(VolumeKind kind, std::string* whyNot) {
    if (kind == VolumeKind::Ext4) {
        // Ext4 uses the temporary folder directly and never sets whyNot.
        return std::filesystem::temp_directory_path();
    }
    return ntfsRoot(kind, whyNot);
}

void VolumeTest::SetUp() {
    std::string whyNot;
    auto root = volumeRoot(GetParam(), &whyNot);
    if (!root) {
        // FAIL returns from SetUp, so the skip below runs only when NTFS is not required.
        if (GetParam() != VolumeKind::Ext4 && ntfsRequired()) {
            FAIL() << volumeName(GetParam()) << " volume unavailable: " << whyNot;
        }
        GTEST_SKIP() << "skipped: " << volumeName(GetParam()) << ": " << whyNot;
    }
    // Each test gets its own empty folder below the root, removed along with the fixture.
    m_dir = std::make_unique<TempDir>(*root);
}

}  // namespace qm::test
