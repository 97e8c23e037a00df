// A tiny volume of each kind (8 MB, mounted for one test) that a test fills to the last byte, to
// see what writes do when the disk refuses them for want of space.
#pragma once

#include <filesystem>
#include <string>

#include "support/test_volume.h"

namespace qm::test {

class TinyVolume {
public:
    explicit TinyVolume(VolumeKind kind);
    ~TinyVolume();
    TinyVolume(const TinyVolume&) = delete;
    TinyVolume& operator=(const TinyVolume&) = delete;

    // False, with the reason in whyNot(), when the image could not be made or mounted.
    bool mounted() const { return m_mounted; }
    const std::string& whyNot() const { return m_whyNot; }
    const std::filesystem::path& root() const { return m_root; }

    // Takes every free byte with one filler file, so that the next write needing a new cluster
    // fails with "no space left".
    void fill();
    // Gives back what fill() took.
    void unfill();

    // Mounts the same NTFS image again in the other streams mode (what another system or another
    // mount of the same disk would see).
    bool remountAs(VolumeKind kind);

private:
    std::filesystem::path m_image;
    std::filesystem::path m_root;
    bool m_mounted = false;
    std::string m_whyNot;
};

}  // namespace qm::test
