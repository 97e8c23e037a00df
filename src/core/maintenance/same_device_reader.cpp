#include "core/maintenance/same_device_reader.h"

namespace qm {

Result<void> SameDeviceReader::list(const std::string& folder, DirectoryListing& listing) {
    thread_local DirectoryListing all;
    Result<void> readable = m_inner.list(folder, all);
    listing.reset();
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all.kind(i) == EntryKind::Folder) {
            // The reader that named the folder has looked at it already; name(i) is
            // NUL-terminated in the listing's memory.
            const FolderId id = all.folderId(i);
            const auto device = id.known() ? std::optional<DeviceId>(id.device)
                                           : entryDevice(all.fd(), all.name(i).data(),
                                                         prefix + std::string(all.name(i)));
            if (device != m_device) {
                continue;
            }
        }
        listing.add(all.name(i), all.kind(i), all.folderId(i), all.inode(i));
    }
    all.reset();
    return readable;
}

}  // namespace qm
