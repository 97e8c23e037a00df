/*
 * Walks a folder tree depth first with an explicit stack, listing each folder through the shared
 * directory reader and handing its plain files to a visitor before any of its sub-folders are
 * listed. listFolder splits a listing into files and enterable folders. forEachFolderBelow pops
 * folders, reports listing failures to the optional error callback and pushes sub-folders in
 * reverse. isStoreFile is the filter callers apply to the files they receive.
 */
#include "core/store/files_below.h"

#include "core/platform/temporary_sibling.h"
#include "core/store/store_names.h"
#include "core/store/text_routines.h"
#include "core/walk/directory_reader.h"
#include "core/walk/pseudo_filesystems.h"

namespace qm {

namespace {

struct Listing {
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> folders;
};

// Through the walkers' directory reader, so this walk reads the disk as every other walk does.
// Links to folders are neither listed nor entered, nor are pseudo filesystems.
Result<Listing> listFolder(const std::filesystem::path& folder) {
    // One listing buffer per thread is reused across calls; reset empties it once the paths have
    // been copied out.
    thread_local DirectoryListing entries;
    if (auto listed = systemDirectoryReader().list(folder.string(), entries); !listed) {
        return std::unexpected(listed.error());
    }
    Listing listing;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto path = folder / std::string(entries.name(i));
        // Entries that are neither Folder nor File are left out of both lists.
        if (entries.kind(i) == EntryKind::Folder) {
            if (!isPseudoFilesystemFolder(entries, i, path.string())) {
                listing.folders.push_back(std::move(path));
            }
        } else if (entries.kind(i) == EntryKind::File) {
            listing.files.push_back(std::move(path));
        }
    }
    entries.reset();
    return listing;
}

}  // namespace

bool isStoreFile(const std::filesystem::path& file) {
    const std::string name = lowerCase(file.filename().string());
    return name == store::kDesktopIni || name == store::kMirrorFile || isStoreTemporary(name);
}

bool forEachFolderBelow(const std::filesystem::path& root, const FolderVisitor& visit,
                        const FolderError& onError, std::stop_token stop) {
    std::vector<std::filesystem::path> pending{root};
    while (!pending.empty()) {
        // Stop is checked only before each folder is listed; a visit already in progress is not
        // interrupted here.
        if (stop.stop_requested()) {
            return false;
        }
        std::filesystem::path folder = std::move(pending.back());
        pending.pop_back();
        auto listing = listFolder(folder);
        if (!listing) {
            if (onError) {
                onError(folder, listing.error());
            }
            continue;
        }
        visit(folder, listing->files);
        // Reversed onto the stack so the first sub-folder is visited next.
        pending.insert(pending.end(), listing->folders.rbegin(), listing->folders.rend());
    }
    return true;
}

}  // namespace qm
