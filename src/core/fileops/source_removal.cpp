#include "core/fileops/source_removal.h"

#include "core/platform/log.h"

namespace qm::fileops {

namespace {

namespace fs = std::filesystem;

// A folder is not compared: its own times change with every entry added or removed, and a folder
// that still holds anything cannot be removed anyway.
bool copyVerified(const CreatedEntry& created) {
    if (!stillOurs(created)) {
        return false;
    }
    const TreeEntry& source = *created.source;
    if (source.kind == TreeEntry::Kind::Folder) {
        return true;
    }
    const FileStamp now = entryStamp(source.source);
    const bool unchanged = now == source.stamp;
    const bool sameSize = source.kind != TreeEntry::Kind::File ||
                          entryStamp(created.target).size == source.stamp.size;
    return unchanged && sameSize;
}

std::vector<fs::path> whatIsLeft(const fs::path& root) {
    std::vector<fs::path> left;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(root, error))) {
        return left;
    }
    if (!fs::is_directory(fs::symlink_status(root, error))) {
        return {root};
    }
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_directory(error) || it->is_symlink(error)) {
            left.push_back(it->path());
        }
    }
    return left.empty() ? std::vector<fs::path>{root} : left;
}

}  // namespace

std::vector<fs::path> removeCopiedSource(TransferIo& entries,
                                         const std::vector<CreatedEntry>& created) {
    if (created.empty()) {
        return {};
    }
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        // An entry that does not go is reported with what is left below; the reason is logged.
        if (copyVerified(*it)) {
            logIfFailed("removing the source of a moved object",
                        entries.removeEntry(it->source->source));
        }
    }
    return whatIsLeft(created.front().source->source);
}

}  // namespace qm::fileops
