/*
 * Prepares a 16 MB NTFS image that a test fills with ntfscp while it is unmounted, then mounts
 * with ntfs-3g on request. The constructor either records a reason in m_whyNot (no /dev/fuse,
 * missing tools, a failed format) or leaves a formatted image ready. put() refuses once the image
 * is mounted, so every put() must come before mount(). mount() mounts once and hands back the same
 * root on later calls.
 */
#include "support/ntfs_image.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace qm::test {

namespace {

bool run(const std::string& command) {
    // All output is silenced; success means the shell reported status zero.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

FilledNtfsImage::FilledNtfsImage() {
    if (!std::filesystem::exists("/dev/fuse")) {
        m_whyNot = "no /dev/fuse on this machine";
        return;
    }
    if (!run("(command -v mkntfs && command -v ntfscp && command -v ntfs-3g)")) {
        m_whyNot = "mkntfs, ntfscp or ntfs-3g is not installed (scripts/setup.sh installs them)";
        return;
    }
    // The name starts as the shared test volumes' do, so a test process that dies leaves a
    // mount point the next one unmounts.
    const auto base = std::filesystem::temp_directory_path() /
                      ("qm-ntfs-" + std::to_string(::getpid()) + "-filled-" +
                       std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // The object's address in the name keeps two images alive in one process apart.
    m_mountPoint = base;
    m_image = base.string() + ".img";
    std::filesystem::create_directories(m_mountPoint);
    if (!run("truncate -s 16M " + quoted(m_image) + " && mkntfs -F -q -Q " + quoted(m_image))) {
        m_whyNot = "the NTFS image could not be made";
    }
}

FilledNtfsImage::~FilledNtfsImage() {
    if (m_mounted) {
        ::umount2(m_mountPoint.c_str(), MNT_DETACH);
    }
    std::error_code ec;
    std::filesystem::remove(m_mountPoint, ec);
    std::filesystem::remove(m_image, ec);
}

bool FilledNtfsImage::put(const std::string& path, std::string_view bytes,
                          std::string_view stream) {
    // put writes to the raw image, so it is refused once a mount holds it, as it is after a failed
    // set-up.
    if (m_whyNot || m_mounted) {
        return false;
    }
    // The bytes reach ntfscp through a scratch file, which is removed when put returns.
    TempDir scratch;
    writeBytes(scratch / "source", bytes);
    std::string command = "ntfscp -q ";
    if (!stream.empty()) {
        command += "-N '" + std::string(stream) + "' ";
    }
    return run(command + quoted(m_image) + " " + quoted(scratch / "source") + " '/" + path + "'");
}

std::optional<std::filesystem::path> FilledNtfsImage::mount() {
    if (m_whyNot) {
        return std::nullopt;
    }
    if (!m_mounted) {
        m_mounted = run("ntfs-3g " + quoted(m_image) + " " + quoted(m_mountPoint));
    }
    // A failed mount leaves m_mounted false, so a later call tries again.
    return m_mounted ? std::optional(m_mountPoint) : std::nullopt;
}

}  // namespace qm::test
