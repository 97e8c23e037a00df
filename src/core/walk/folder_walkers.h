// The single-threaded folder walkers every multi-object job reaches the disk through. They take a
// folder with or without its trailing "/", report no errors (a folder that cannot be read
// contributes nothing and the walk goes on; an empty folder path yields nothing), never list "."
// or "..", list hidden entries like any other, and keep the order the volume returns entries in
// unless asked to sort. Symbolic links to folders are listed as folders but never walked into, so
// a link cannot make a walk go round in circles; a recursive walk enters a folder reached by a
// second path (a bind mount) only by the first, so it lists the folder and its files once.
#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/walk/directory_reader.h"
#include "core/walk/text_list.h"

namespace qm {

struct WalkContext {
    DirectoryReader* reader = nullptr;  // nullptr: the real disk
    // Called where a long walk lets the caller's window events run (after every entry of
    // FindSubfolders and after every file and sub-folder of FindFiles).
    std::function<void()> pump;
    // A stop request ends the walk early; the list holds what was found until then.
    std::stop_token stop;
};

// The folder with a trailing "/" (unchanged when it has one).
std::string withTrailingSeparator(std::string_view folder);
// The folder without its trailing "/" (the root stays "/").
std::string withoutTrailingSeparator(std::string_view folder);

// Lists the sub-folders of `folder` (folder + name, or the bare name), and when recursive then
// enters, in the order found, each of them that has sub-folders itself: all children of the
// start folder first, then the descendants of its first child with sub-folders, and so on. The
// start folder is not listed. Returns the number of folders listed at all depths.
int FindSubfolders(const std::string& folder, TextList& list, bool fullPaths = true,
                   bool recursive = false, const WalkContext& context = {});

// True when the folder holds at least one sub-folder.
bool HasSubfolder(const std::string& folder, const WalkContext& context = {});

// Files of `folder` matching the patterns (separated by "|", each applied in turn, so a file that
// matches two patterns is listed twice), depth-first pre-order when recursive: a folder's own
// files before anything in its sub-folders. Not recursive, the list is emptied first; recursive,
// it is appended to. Sorted sorts the whole list with SortTextList. Returns the list's size.
std::size_t FindFiles(const std::string& folder, std::string_view patterns, TextList& list,
                      bool fullPaths = false, bool sorted = false, bool recursive = false,
                      const WalkContext& context = {});

// Every file below `folder` at every depth as a full path, in the order FindFiles(folder, "*.*",
// list, true, false, true) lists them, without keeping a list: for walks over large trees.
void forEachFilePreOrder(const std::string& folder,
                         const std::function<void(const std::string& path)>& visit,
                         const WalkContext& context = {});

// Appends the direct sub-folders of `folder`; does not empty the list first. Returns its size.
std::size_t ListChildFolders(const std::string& folder, TextList& list, bool fullPaths = false,
                             bool sorted = false, const WalkContext& context = {});

// Calls back (folder with its trailing "/", file name) for every file matching `pattern`,
// breadth-first: all files of the start folder, then those of each child in the order found,
// then of the grandchildren, and so on. The pattern filters files only.
using WalkFilesCallback = std::function<void(const std::string& folder, const std::string& name)>;
void WalkFiles(const std::string& folder, std::string_view pattern, bool recursive,
               const WalkFilesCallback& callback, const WalkContext& context = {});

}  // namespace qm
