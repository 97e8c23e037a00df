#include "core/fileops/tree_copy.h"

#include "core/platform/log.h"

namespace qm::fileops {

namespace {

namespace fs = std::filesystem;

bool sameInode(const FileStamp& a, const FileStamp& b) {
    return a.size >= 0 && b.size >= 0 && a.device == b.device && a.inode == b.inode;
}

}  // namespace

bool stillOurs(const CreatedEntry& created) {
    return sameInode(entryStamp(created.target), created.stamp);
}

Result<void> TreeCopy::createEntry(const TreeEntry& entry, const fs::path& target) {
    switch (entry.kind) {
        case TreeEntry::Kind::Link:
            return m_entries.copyLink(entry.source, target);
        case TreeEntry::Kind::Folder:
            return m_entries.createFolder(target, entry.source);
        case TreeEntry::Kind::File:
            break;
    }
    return m_entries.copyFile(entry.source, target);
}

Result<void> TreeCopy::copyEntry(const TreeEntry& entry, const fs::path& target) {
    if (auto created = createEntry(entry, target); !created) {
        return created;
    }
    m_created.push_back({&entry, target, entryStamp(target)});
    for (const auto& [name, value] : entry.streams) {
        if (auto written = m_streams.write(target, name, value); !written) {
            return written;
        }
    }
    if (m_onEntry) {
        m_onEntry(entry.source);
    }
    return {};
}

Result<void> TreeCopy::run(const std::vector<TreeEntry>& tree, const fs::path& targetFolder) {
    for (const TreeEntry& entry : tree) {
        if (auto copied = copyEntry(entry, targetFolder / entry.relative); !copied) {
            takeBack();
            return copied;
        }
    }
    copyTimes();
    return {};
}

// Times go last, after every child is in place, so a folder keeps its own last-write time. A
// time the target cannot take leaves the copy whole, only newer.
void TreeCopy::copyTimes() {
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
        if (it->source->kind == TreeEntry::Kind::Link) {
            continue;
        }
        logIfFailed("giving a copy the time of its source",
                    m_entries.copyTimes(it->source->source, it->target));
    }
}

// Children first; a folder that someone else filled meanwhile stays, with their entries. The
// failure that started the take-back is the one reported; what stays is logged.
void TreeCopy::takeBack() {
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
        if (!stillOurs(*it)) {
            continue;
        }
        logIfFailed("taking back part of a failed copy", m_entries.removeEntry(it->target));
    }
    m_created.clear();
}

}  // namespace qm::fileops
