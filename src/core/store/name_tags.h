// File-name tags: the commands that write tags into files' names (the grammar of the block is in
// name_tag_grammar.h), restore records from names and strip names. Only the last path element is
// ever read or changed; folders carry no name tags.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/store/name_tag_grammar.h"
#include "core/store/object_result.h"
#include "core/store/tag_store.h"

namespace qm {

struct RenameOptions {
    int attempts = 3;                            // a rename that fails is tried this often in all
    std::chrono::milliseconds retryDelay{1000};  // pause between attempts
};

// Renames with bounded retries; a target that exists or a name the volume refuses is not
// retried. The error names the file, the new name and the reason.
Result<void> renameWithRetry(FileIo& files, const std::filesystem::path& from,
                             const std::filesystem::path& to, const RenameOptions& options = {});

// Writes the record "<文件>+" + each tag + "+" (replacing the old one), renames each file by the
// tags and moves its mirror line to the new name. A file whose record cannot be written is not
// renamed; a rename that fails leaves the new record and reports the reason. Tags that
// checkNameTag refuses, or no tags at all, refuse the whole run before anything is written.
Result<std::vector<ObjectResult>> applyNameTags(TagStore& store,
                                                const std::vector<std::filesystem::path>& files,
                                                const std::vector<std::string>& tags,
                                                const BatchOptions& options = {},
                                                const RenameOptions& rename = {});

// Writes each file's record from its name's block: "<文件>+" + tags joined by "+", replacing the
// old record; the name stays. A file without a block fails (and, with `stopAtMissingBlock`, ends
// the run there, as the menu command does).
std::vector<ObjectResult> restoreFromNames(TagStore& store,
                                           const std::vector<std::filesystem::path>& files,
                                           const BatchOptions& options = {},
                                           bool stopAtMissingBlock = false);

// Removes the block from each name; the record stays, the mirror line follows the new name.
// Files without "-QM" in their name are left alone (changed == false).
std::vector<ObjectResult> stripNameTags(TagStore& store,
                                        const std::vector<std::filesystem::path>& files,
                                        const BatchOptions& options = {},
                                        const RenameOptions& rename = {});

// For every file in `folder` and below (not the store's own desktop.ini and descript.ion):
// the record "<文件>+" + tags joined by "+", and the name block replaced by the tags.
Result<BelowSummary> setNameTagsBelow(TagStore& store, const std::filesystem::path& folder,
                                      const std::vector<std::string>& tags,
                                      const BatchOptions& options = {},
                                      const RenameOptions& rename = {});

}  // namespace qm
