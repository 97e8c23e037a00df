#include "core/fileops/tree_copy.h"

namespace qm::fileops {

namespace {

namespace fs = std::filesystem;

Error fsError(const std::error_code& error, const fs::path& path) {
    return errorFromErrno(error.value(), path.string());
}

// create_directory reports an existing folder as success; a copy must not write into a folder it
// did not make.
void createFolder(const fs::path& target, const fs::path& model, std::error_code& error) {
    if (!fs::create_directory(target, model, error) && !error) {
        error = std::make_error_code(std::errc::file_exists);
    }
}

// Times go last, after every child is in place, so a folder keeps its own last-write time.
void copyTimes(const std::vector<CreatedEntry>& created) {
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        if (it->source->kind == TreeEntry::Kind::Link) {
            continue;
        }
        std::error_code ignored;
        fs::last_write_time(it->target, fs::last_write_time(it->source->source, ignored), ignored);
    }
}

bool sameInode(const FileStamp& a, const FileStamp& b) {
    return a.size >= 0 && b.size >= 0 && a.device == b.device && a.inode == b.inode;
}

}  // namespace

bool stillOurs(const CreatedEntry& created) {
    return sameInode(entryStamp(created.target), created.stamp);
}

Result<void> TreeCopy::copyEntry(const TreeEntry& entry, const fs::path& target) {
    std::error_code error;
    switch (entry.kind) {
        case TreeEntry::Kind::Link:
            fs::copy_symlink(entry.source, target, error);
            break;
        case TreeEntry::Kind::Folder:
            createFolder(target, entry.source, error);
            break;
        case TreeEntry::Kind::File:
            fs::copy_file(entry.source, target, fs::copy_options::none, error);
            break;
    }
    if (error) {
        return std::unexpected(fsError(error, target));
    }
    m_created.push_back({&entry, target, entryStamp(target)});
    for (const auto& [name, value] : entry.streams) {
        if (auto written = m_streams.write(target, name, value); !written) {
            return written;
        }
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
    copyTimes(m_created);
    return {};
}

// Children first; a folder that someone else filled meanwhile stays, with their entries.
void TreeCopy::takeBack() {
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
        if (!stillOurs(*it)) {
            continue;
        }
        std::error_code ignored;
        fs::remove(it->target, ignored);
    }
    m_created.clear();
}

}  // namespace qm::fileops
