// A directory reader that keeps a walk on one filesystem: sub-folders that are mount points of
// another filesystem are left out, so a whole-drive job never walks into another drive.
#pragma once

#include <sys/types.h>

#include "core/walk/directory_reader.h"

namespace qm {

class SameDeviceReader final : public DirectoryReader {
public:
    SameDeviceReader(DirectoryReader& inner, dev_t device) : m_inner(inner), m_device(device) {}
    Result<void> list(const std::string& folder, DirectoryListing& listing) override;

private:
    DirectoryReader& m_inner;
    dev_t m_device;
};

}  // namespace qm
