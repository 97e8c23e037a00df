#include "core/store/files_below.h"

#include <algorithm>

#include "core/store/store_names.h"
#include "core/store/text_routines.h"

namespace qm {

namespace {

struct Listing {
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> folders;
};

Result<Listing> listFolder(const std::filesystem::path& folder) {
    Listing listing;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code statError;
        auto status = it->symlink_status(statError);
        if (statError) {
            continue;  // vanished while listed
        }
        if (std::filesystem::is_directory(status)) {
            listing.folders.push_back(it->path());
        } else if (std::filesystem::is_regular_file(status)) {
            listing.files.push_back(it->path());
        }
    }
    if (ec) {
        return std::unexpected(errorFromErrno(ec.value(), folder.string()));
    }
    std::sort(listing.files.begin(), listing.files.end());
    std::sort(listing.folders.begin(), listing.folders.end());
    return listing;
}

}  // namespace

bool isStoreFile(const std::filesystem::path& file) {
    const std::string name = lowerCase(file.filename().string());
    return name == store::kDesktopIni || name == store::kMirrorFile;
}

bool forEachFolderBelow(const std::filesystem::path& root, const FolderVisitor& visit,
                        const FolderError& onError, std::stop_token stop) {
    std::vector<std::filesystem::path> pending{root};
    while (!pending.empty()) {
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
