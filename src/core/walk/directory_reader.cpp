#include "core/walk/directory_reader.h"

namespace qm {

void DirectoryListing::add(std::string_view name, EntryKind kind, FolderId id,
                           std::uint64_t inode) {
    m_entries.push_back(Entry{static_cast<std::uint32_t>(m_names.size()),
                              static_cast<std::uint32_t>(name.size()), kind, id, inode});
    m_names.append(name);
    m_names.push_back('\0');
}

}  // namespace qm
