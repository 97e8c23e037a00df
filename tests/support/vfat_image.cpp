/*
 * Keeps one 8 MB FAT image per process in a function-local static. It is made with mkfs.vfat under
 * a qm-vfat-<pid> folder and mounted at that folder's m subfolder, by the kernel's loop mount or
 * else by fusefat. vfatRoot hands out the mounted root, or nullopt together with the reason
 * construction left. The static's destructor detaches the mount and removes the whole folder.
 */
#include "support/vfat_image.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>

#include "support/shell_command.h"

namespace qm::test {

namespace {

namespace fs = std::filesystem;

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class VfatImage {
public:
    VfatImage() : m_base(fs::temp_directory_path() / ("qm-vfat-" + std::to_string(::getpid()))) {
        fs::create_directories(m_base / "m");
        const fs::path image = m_base / "img";
        // A failed format returns before any mount is tried, so m_mounted stays false.
        if (!run("truncate -s 8M " + quoted(image) + " && mkfs.vfat " + quoted(image))) {
            m_whyNot = "mkfs.vfat could not make the image (dosfstools missing?)";
            return;
        }
        // The kernel's driver is what users meet; containers often lack it, and FUSE stands in.
        m_mounted = run("mount -o loop -t vfat " + quoted(image) + " " + quoted(m_base / "m")) ||
                    run("fusefat -o rw+ " + quoted(image) + " " + quoted(m_base / "m"));
        if (!m_mounted) {
            m_whyNot = "the FAT image could be mounted neither by the kernel nor by fusefat";
        }
    }
    VfatImage(const VfatImage&) = delete;
    VfatImage& operator=(const VfatImage&) = delete;
    ~VfatImage() {
        if (m_mounted) {
            ::umount2((m_base / "m").c_str(), MNT_DETACH);
        }
        std::error_code ignored;
        // One remove_all takes the image and the emptied mount point together, since both live
        // under m_base.
        fs::remove_all(m_base, ignored);
    }
    std::optional<fs::path> root() const {
        return m_mounted ? std::optional(m_base / "m") : std::nullopt;
    }
    const std::string& whyNot() const { return m_whyNot; }

private:
    fs::path m_base;
    bool m_mounted = false;
    std::string m_whyNot;
};

}  // namespace

std::optional<fs::path> vfatRoot(std::string* whyNot) {
    // Built on the first call, once even across threads by the rule for local statics, and reused
    // afterwards; a failed set-up is never retried.
    static VfatImage image;
    // A caller passing nullptr gets only the root; whyNot is left empty when the image mounted.
    if (whyNot != nullptr) {
        *whyNot = image.whyNot();
    }
    return image.root();
}

}  // namespace qm::test
