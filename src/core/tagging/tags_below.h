// The folder-menu commands on a whole tree: tags of every file below a folder (add, delete) and
// of every folder below it (replace, delete). Files are visited in FindFiles's order (a folder's
// own files before those of its sub-folders, each sub-folder's tree finished before the next),
// folders in FindSubfolders's order (all children of a folder, then the trees of the children in
// turn). Each descript.ion is read once and written once per run of objects in its folder.
//
// The store's own desktop.ini and descript.ion files are no user's objects and are skipped, and
// symbolic links are never written through, so a link cannot carry a write out of the tree. A
// folder that cannot be listed is reported in the summary and the walk goes on with the rest.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/store/object_result.h"
#include "core/store/tag_store.h"
#include "core/tagging/refusal.h"
#include "core/walk/directory_reader.h"

namespace qm {

// Every file below `folder` at every depth gets the record: the tidy form of kind marker + tags,
// followed by its old stored record. Refused without tags (NoCheckedTagForFiles).
Guarded<BelowSummary> addTagsBelow(TagStore& store, const std::filesystem::path& folder,
                                   const std::vector<std::string>& tags,
                                   const BatchOptions& options = {},
                                   DirectoryReader* reader = nullptr);

// Every file below `folder` loses its record and its mirror line; memos, attachments and folder
// tags stay.
BelowSummary clearTagsBelow(TagStore& store, const std::filesystem::path& folder,
                            const BatchOptions& options = {}, DirectoryReader* reader = nullptr);

// Every folder below `folder` (not `folder` itself) gets the record "<目录>" + "+" + the tags
// joined by "+", replacing what it held, and the mirror line in its parent's descript.ion.
// Refused without tags (NoCheckedTag).
Guarded<BelowSummary> replaceFolderTagsBelow(TagStore& store, const std::filesystem::path& folder,
                                             const std::vector<std::string>& tags,
                                             const BatchOptions& options = {},
                                             DirectoryReader* reader = nullptr);

// `folder` loses its own record and its mirror line in its parent's descript.ion, then every
// folder below it loses its record and its mirror line. Folder rows lose their marks whatever
// memo they have.
BelowSummary clearFolderTagsBelow(TagStore& store, const std::filesystem::path& folder,
                                  const BatchOptions& options = {},
                                  DirectoryReader* reader = nullptr);

}  // namespace qm
