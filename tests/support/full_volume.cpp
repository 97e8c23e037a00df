/*
 * Makes an 8 MB ext4 or NTFS image under the temporary folder and mounts it beside itself, all
 * through the shell. The image path, the mount point and whether the mount held are kept together,
 * so that fill(), unfill() and remountAs() all work on that same image and mount point, and the
 * destructor detaches the mount and removes both.
 */
#include "support/full_volume.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "support/shell_command.h"

namespace qm::test {

namespace {

// Both steps run as one shell line joined by &&, so a failed truncate skips the format; only the
// formatter's output is silenced.
std::string makeCommand(VolumeKind kind, const std::filesystem::path& image) {
    return "truncate -s 8M " + quoted(image) + " && " +
           (kind == VolumeKind::Ext4 ? "mkfs.ext4 -q -F " : "mkntfs -F -q -Q ") + quoted(image) +
           " >/dev/null 2>&1";
}

std::string mountCommand(VolumeKind kind, const std::filesystem::path& image,
                         const std::filesystem::path& root) {
    if (kind == VolumeKind::Ext4) {
        return "mount -o loop " + quoted(image) + " " + quoted(root) + " >/dev/null 2>&1";
    }
    // Every kind but Ext4 mounts through ntfs-3g; only NtfsColon adds the Windows streams option,
    // while NtfsXattr takes ntfs-3g's default.
    return std::string("ntfs-3g ") +
           (kind == VolumeKind::NtfsColon ? "-o streams_interface=windows " : "") + quoted(image) +
           " " + quoted(root);
}

// Writes chunks of `size` bytes until the volume refuses one.
void writeUntilFull(int fd, size_t size) {
    std::vector<char> chunk(size, 'f');
    // The loop ends once write returns 0 or -1 because no room is left for this chunk; a partial
    // write still counts as progress and goes round again.
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
}

}  // namespace

TinyVolume::TinyVolume(VolumeKind kind) {
    // Counted per process, so two volumes made by one process get folders such as qm-tiny-<pid>-1
    // and qm-tiny-<pid>-2.
    static int serial = 0;
    auto base = std::filesystem::temp_directory_path() /
                ("qm-tiny-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(base);
    m_root = base;
    m_image = base.string() + ".img";
    m_mounted =
        std::system(
            (makeCommand(kind, m_image) + " && " + mountCommand(kind, m_image, m_root)).c_str()) ==
        0;
    if (!m_mounted) {
        m_whyNot = "a tiny " + volumeName(kind) + " image could not be made or mounted";
    }
}

TinyVolume::~TinyVolume() {
    if (m_mounted) {
        ::umount2(m_root.c_str(), MNT_DETACH);
    }
    std::error_code ec;
    std::filesystem::remove(m_root, ec);
    std::filesystem::remove(m_image, ec);
}

void TinyVolume::unfill() {
    ::unlink((m_root / "filler").c_str());
}

bool TinyVolume::remountAs(VolumeKind kind) {
    if (m_mounted) {
        ::umount2(m_root.c_str(), 0);
    }
    m_mounted = std::system(mountCommand(kind, m_image, m_root).c_str()) == 0;
    return m_mounted;
}

void TinyVolume::fill() {
    int fd = ::open((m_root / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // Chunks shrink from 64 KiB down to one byte, so each pass takes the room the larger chunk
    // could not, and the last leaves no byte free.
    for (size_t size : {size_t{1} << 16, size_t{4096}, size_t{512}, size_t{1}}) {
        writeUntilFull(fd, size);
    }
    ::fsync(fd);
    ::close(fd);
}

}  // namespace qm::test
