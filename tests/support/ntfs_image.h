// A small NTFS image of one test's own, filled while it is not mounted (ntfscp writes a stream of
// any size, where no mount mode passes more than 64 KiB through an attribute), then mounted with
// ntfs-3g in its default mode (streams as "user." attributes). Unmounted and deleted at the end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm::test {

class FilledNtfsImage {
public:
    FilledNtfsImage();
    ~FilledNtfsImage();
    FilledNtfsImage(const FilledNtfsImage&) = delete;
    FilledNtfsImage& operator=(const FilledNtfsImage&) = delete;

    // Why the image cannot be had (no /dev/fuse, no ntfs-3g tools), or nullopt.
    const std::optional<std::string>& whyNot() const { return m_whyNot; }
    // Writes `bytes` as the file `path` (relative to the volume's root, its folder existing), or
    // with `stream` as that named stream of the existing file. Only before mount().
    bool put(const std::string& path, std::string_view bytes, std::string_view stream = {});
    // Mounts the image; its root, or nullopt.
    std::optional<std::filesystem::path> mount();

private:
    std::filesystem::path m_image;
    std::filesystem::path m_mountPoint;
    std::optional<std::string> m_whyNot;
    bool m_mounted = false;
};

}  // namespace qm::test
