#include "core/walk/folder_walkers.h"

#include <span>
#include <vector>

#include "core/walk/item_queue.h"
#include "core/walk/pseudo_filesystems.h"
#include "core/walk/visited_folders.h"
#include "core/walk/wildcard.h"

namespace qm {

namespace {

DirectoryReader& readerOf(const WalkContext& context) {
    return context.reader != nullptr ? *context.reader : systemDirectoryReader();
}

void pump(const WalkContext& context) {
    if (context.pump) {
        context.pump();
    }
}

bool isFolder(EntryKind kind) {
    return kind != EntryKind::File;
}

std::vector<std::string_view> splitPatterns(std::string_view patterns) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t bar = patterns.find('|', start);
        parts.push_back(patterns.substr(start, bar - start));
        if (bar == std::string_view::npos) {
            return parts;
        }
        start = bar + 1;
    }
}

// Whether a recursive walk goes into sub-folder entry `i` of the folder `base` (with its "/"):
// links to folders are not entered, nor pseudo filesystems, nor folders the walk has entered by
// another path.
bool entersFolder(const DirectoryListing& listing, std::size_t i, const std::string& base,
                  VisitedFolders& visited) {
    return listing.kind(i) == EntryKind::Folder &&
           !isPseudoFilesystemFolder(listing, i, base + std::string(listing.name(i))) &&
           visited.enter(listing.folderId(i));
}

// The names of the sub-folders of `base` a recursive walk enters.
std::vector<std::string> enterableFolders(const DirectoryListing& listing, const std::string& base,
                                          VisitedFolders& visited) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        if (entersFolder(listing, i, base, visited)) {
            names.emplace_back(listing.name(i));
        }
    }
    return names;
}

}  // namespace

std::string withTrailingSeparator(std::string_view folder) {
    std::string result(folder);
    if (result.empty() || result.back() != '/') {
        result.push_back('/');
    }
    return result;
}

std::string withoutTrailingSeparator(std::string_view folder) {
    if (folder.size() > 1 && folder.ends_with('/')) {
        folder.remove_suffix(1);
    }
    return std::string(folder);
}

bool HasSubfolder(const std::string& folder, const WalkContext& context) {
    if (folder.empty()) {
        return false;
    }
    DirectoryListing listing;
    readerOf(context).list(withTrailingSeparator(folder), listing);
    for (std::size_t i = 0; i < listing.size(); ++i) {
        if (isFolder(listing.kind(i))) {
            return true;
        }
    }
    return false;
}

namespace {

int findSubfoldersIn(const std::string& folder, TextList& list, bool fullPaths, bool recursive,
                     const WalkContext& context, VisitedFolders* visited) {
    if (folder.empty() || context.stop.stop_requested()) {
        return 0;
    }
    const std::string base = withTrailingSeparator(folder);
    std::vector<std::string> found;
    {
        DirectoryListing listing;
        readerOf(context).list(base, listing);
        if (visited != nullptr) {
            visited->enter(listing);  // names the start folder; for the others, changes nothing
        }
        for (std::size_t i = 0; i < listing.size(); ++i) {
            if (!isFolder(listing.kind(i))) {
                pump(context);
                continue;
            }
            std::string name(listing.name(i));
            const bool real =
                listing.kind(i) == EntryKind::Folder &&
                !(visited != nullptr && isPseudoFilesystemFolder(listing, i, base + name));
            // A folder reached again by another path is listed once, by the path found first.
            if (!real || visited == nullptr || visited->enter(listing.folderId(i))) {
                list.push_back(fullPaths ? base + name : name);
                found.push_back(real ? std::move(name) : std::string());
            }
            pump(context);
        }
    }
    int count = static_cast<int>(found.size());
    if (!recursive) {
        return count;
    }
    for (const auto& name : found) {
        if (context.stop.stop_requested()) {
            break;
        }
        if (!name.empty() && HasSubfolder(base + name, context)) {
            count += findSubfoldersIn(base + name, list, fullPaths, recursive, context, visited);
        }
    }
    return count;
}

}  // namespace

int FindSubfolders(const std::string& folder, TextList& list, bool fullPaths, bool recursive,
                   const WalkContext& context) {
    if (!recursive) {
        return findSubfoldersIn(folder, list, fullPaths, false, context, nullptr);
    }
    VisitedFolders visited;
    return findSubfoldersIn(folder, list, fullPaths, true, context, &visited);
}

namespace {

void findFilesIn(const std::string& folder, std::span<const std::string_view> patterns,
                 TextList& list, bool fullPaths, bool sorted, const WalkContext& context,
                 VisitedFolders* visited) {
    if (folder.empty() || context.stop.stop_requested()) {
        return;
    }
    const std::string base = withTrailingSeparator(folder);
    std::vector<std::string> children;
    {
        DirectoryListing listing;
        readerOf(context).list(base, listing);
        for (std::string_view pattern : patterns) {
            for (std::size_t i = 0; i < listing.size(); ++i) {
                if (listing.kind(i) == EntryKind::File &&
                    matchesWildcard(pattern, listing.name(i))) {
                    list.push_back(fullPaths ? base + std::string(listing.name(i))
                                             : std::string(listing.name(i)));
                    pump(context);
                }
            }
        }
        if (visited != nullptr) {
            visited->enter(listing);
            children = enterableFolders(listing, base, *visited);  // closed before going down
        }
    }
    if (sorted) {
        SortTextList(list);
    }
    for (const auto& child : children) {
        if (context.stop.stop_requested()) {
            break;
        }
        findFilesIn(base + child, patterns, list, fullPaths, sorted, context, visited);
        pump(context);
    }
}

void forEachFileIn(const std::string& folder,
                   const std::function<void(const std::string& path)>& visit,
                   const WalkContext& context, VisitedFolders& visited) {
    if (folder.empty() || context.stop.stop_requested()) {
        return;
    }
    const std::string base = withTrailingSeparator(folder);
    std::vector<std::string> children;
    {
        DirectoryListing listing;
        readerOf(context).list(base, listing);
        for (std::size_t i = 0; i < listing.size(); ++i) {
            if (listing.kind(i) == EntryKind::File) {
                visit(base + std::string(listing.name(i)));
                pump(context);
            }
        }
        visited.enter(listing);
        children = enterableFolders(listing, base, visited);
    }
    for (const auto& child : children) {
        if (context.stop.stop_requested()) {
            break;
        }
        forEachFileIn(base + child, visit, context, visited);
        pump(context);
    }
}

}  // namespace

std::size_t FindFiles(const std::string& folder, std::string_view patterns, TextList& list,
                      bool fullPaths, bool sorted, bool recursive, const WalkContext& context) {
    if (!recursive) {
        list.clear();
    }
    const std::vector<std::string_view> parts = splitPatterns(patterns);
    if (!recursive) {
        findFilesIn(folder, parts, list, fullPaths, sorted, context, nullptr);
    } else {
        VisitedFolders visited;
        findFilesIn(folder, parts, list, fullPaths, sorted, context, &visited);
    }
    return list.size();
}

void forEachFilePreOrder(const std::string& folder,
                         const std::function<void(const std::string& path)>& visit,
                         const WalkContext& context) {
    VisitedFolders visited;
    forEachFileIn(folder, visit, context, visited);
}

std::size_t ListChildFolders(const std::string& folder, TextList& list, bool fullPaths, bool sorted,
                             const WalkContext& context) {
    if (folder.empty()) {
        return list.size();
    }
    const std::string base = withTrailingSeparator(folder);
    DirectoryListing listing;
    readerOf(context).list(base, listing);
    for (std::size_t i = 0; i < listing.size(); ++i) {
        if (isFolder(listing.kind(i))) {
            list.push_back(fullPaths ? base + std::string(listing.name(i))
                                     : std::string(listing.name(i)));
        }
    }
    if (sorted) {
        SortTextList(list);
    }
    return list.size();
}

void WalkFiles(const std::string& folder, std::string_view pattern, bool recursive,
               const WalkFilesCallback& callback, const WalkContext& context) {
    if (folder.empty()) {
        return;
    }
    ItemQueue queue;
    queue.pushText(withTrailingSeparator(folder));
    VisitedFolders visited;
    DirectoryListing listing;
    while (!context.stop.stop_requested()) {
        std::optional<std::string> next = queue.popText();
        if (!next) {
            break;
        }
        const std::string& current = *next;
        readerOf(context).list(current, listing);
        for (std::size_t i = 0; i < listing.size(); ++i) {
            if (listing.kind(i) == EntryKind::File && matchesWildcard(pattern, listing.name(i))) {
                callback(current, std::string(listing.name(i)));
            }
        }
        if (recursive) {
            visited.enter(listing);
            for (std::size_t i = 0; i < listing.size(); ++i) {
                if (entersFolder(listing, i, current, visited)) {
                    queue.pushText(current + std::string(listing.name(i)) + '/');
                }
            }
        }
        listing.reset();
    }
}

}  // namespace qm
