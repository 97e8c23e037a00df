#include "support/full_volume.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace qm::test {

namespace {

std::string makeAndMountCommand(VolumeKind kind, const std::string& image,
                                const std::string& root) {
    std::ostringstream cmd;
    cmd << "truncate -s 8M '" << image << "' && ";
    if (kind == VolumeKind::Ext4) {
        cmd << "mkfs.ext4 -q -F '" << image << "' >/dev/null 2>&1 && mount -o loop '" << image
            << "' '" << root << "' >/dev/null 2>&1";
    } else {
        cmd << "mkntfs -F -q -Q '" << image << "' >/dev/null 2>&1 && ntfs-3g "
            << (kind == VolumeKind::NtfsColon ? "-o streams_interface=windows " : "") << "'"
            << image << "' '" << root << "'";
    }
    return cmd.str();
}

// Writes chunks of `size` bytes until the volume refuses one.
void writeUntilFull(int fd, size_t size) {
    std::vector<char> chunk(size, 'f');
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
}

}  // namespace

TinyVolume::TinyVolume(VolumeKind kind) {
    static int serial = 0;
    auto base = std::filesystem::temp_directory_path() /
                ("qm-tiny-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(base);
    m_root = base;
    m_image = base.string() + ".img";
    m_mounted = std::system(makeAndMountCommand(kind, m_image, m_root).c_str()) == 0;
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

void TinyVolume::fill() {
    int fd = ::open((m_root / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    for (size_t size : {size_t{1} << 16, size_t{4096}, size_t{512}, size_t{1}}) {
        writeUntilFull(fd, size);
    }
    ::fsync(fd);
    ::close(fd);
}

}  // namespace qm::test
