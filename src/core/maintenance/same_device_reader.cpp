#include "core/maintenance/same_device_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace qm {

Result<void> SameDeviceReader::list(const std::string& folder, DirectoryListing& listing) {
    thread_local DirectoryListing all;
    Result<void> readable = m_inner.list(folder, all);
    listing.reset();
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all.kind(i) == EntryKind::Folder) {
            struct stat st {};
            std::string name(all.name(i));
            int rc = all.fd() >= 0 ? ::fstatat(all.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW)
                                   : ::lstat((prefix + name).c_str(), &st);
            if (rc != 0 || st.st_dev != m_device) {
                continue;
            }
        }
        listing.add(all.name(i), all.kind(i));
    }
    all.reset();
    return readable;
}

}  // namespace qm
