// The volumes store tests run on: the local ext4 disk, and a real NTFS image mounted with ntfs-3g
// in its default mode (streams as "user." attributes) and with streams_interface=windows (streams
// as "path:name"). The images are made and mounted once per test process, on first use, and
// unmounted when the process ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace qm::test {

enum class VolumeKind { Ext4, NtfsXattr, NtfsColon };

std::string volumeName(VolumeKind kind);

// The mounted root of a volume, or nullopt with the reason in `whyNot`. When the machine has
// /dev/fuse, or QUILLMARK_REQUIRE_NTFS is set, a volume that cannot be had is a test failure
// rather than a skip: a silent skip would hide a broken set-up.
std::optional<std::filesystem::path> volumeRoot(VolumeKind kind, std::string* whyNot);

// True when the machine can mount the NTFS image (it has /dev/fuse, or QUILLMARK_REQUIRE_NTFS is
// set): a volume that cannot be had is then a failure.
bool ntfsRequired();

// For Qt tests: fails when the NTFS volume should be there, skips otherwise.
#define QM_VOLUME_UNAVAILABLE(whyNot)                                \
    do {                                                             \
        if (::qm::test::ntfsRequired()) {                            \
            QFAIL(("NTFS volume unavailable: " + (whyNot)).c_str()); \
        }                                                            \
        QSKIP((whyNot).c_str());                                     \
    } while (false)

// Mounts a small tmpfs and unmounts it again, as another program mounting a stick would: answers
// cached per volume until the mount table changes are then asked afresh. False when the system
// refused (tests run as root).
bool changeMountTable();

// Fixture for tests that run once on each volume: fresh() is an empty folder on it.
class VolumeTest : public ::testing::TestWithParam<VolumeKind> {
protected:
    void SetUp() override;
    const std::filesystem::path& fresh() const { return m_dir->path(); }

private:
    std::unique_ptr<TempDir> m_dir;
};

inline const auto kAllVolumes =
    ::testing::Values(VolumeKind::Ext4, VolumeKind::NtfsXattr, VolumeKind::NtfsColon);

struct VolumeKindName {
    std::string operator()(const ::testing::TestParamInfo<VolumeKind>& info) const {
        return volumeName(info.param);
    }
};

}  // namespace qm::test
