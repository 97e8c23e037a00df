// A directory reader that keeps a walk on one filesystem: sub-folders that are mount points of
// another filesystem are left out, so a whole-drive job never walks into another drive.
#pragma once

#include "core/platform/file_status.h"
#include "core/walk/directory_reader.h"

namespace qm {

class SameDeviceReader final : public DirectoryReader {
public:
    SameDeviceReader(DirectoryReader& inner, DeviceId device) : m_inner(inner), m_device(device) {}
    Result<void> list(const std::string& folder, DirectoryListing& listing) override;

private:
    DirectoryReader& m_inner;
    DeviceId m_device;
};

}  // namespace qm
