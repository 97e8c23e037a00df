// A directory reader that refuses to list one folder (as a folder without read permission would,
// which root never meets) and reads every other from the disk.
#pragma once

#include <string>

#include "core/walk/directory_reader.h"
#include "core/walk/folder_walkers.h"

namespace qm::test {

class RefusingReader final : public DirectoryReader {
public:
    explicit RefusingReader(std::string refused) : m_refused(std::move(refused)) {}
    Result<void> list(const std::string& folder, DirectoryListing& listing) override {
        if (withTrailingSeparator(folder) == withTrailingSeparator(m_refused)) {
            listing.reset();
            return fail(ErrorCode::AccessDenied, "refused by the test", folder);
        }
        return systemDirectoryReader().list(folder, listing);
    }

private:
    std::string m_refused;
};

}  // namespace qm::test
