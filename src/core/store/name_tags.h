// File-name tags: the tags written into a file's name as a block "-QM[#tag1#tag2]" just before
// the extension, so they survive volumes without streams. Only the last path element is ever
// read or changed; folders carry no name tags.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/store/object_result.h"
#include "core/store/tag_store.h"

namespace qm {

// "-QM[" + "#" and each tag + "]".
std::string tagBlock(const std::vector<std::string>& tags);

// The content of the block of a file name: the text after the first "-QM[" (exact case) up to
// the first "]" after it, "#" separators included; nullopt when the name carries no block.
std::optional<std::string> tagBlockContent(std::string_view fileName);

// The tags of the block: the content split at "#", the piece before the first "#" dropped.
std::optional<std::vector<std::string>> readTagBlock(std::string_view fileName);

// Base name and extension as the block is placed between them: the extension runs from the last
// "." of the name, unless a "]" follows that dot (then the dot lies inside a block and the name
// has no extension).
std::pair<std::string, std::string> splitBaseAndExtension(std::string_view fileName);

// The base name without an old block: from the first "-QM" (any case) through the last "]" of
// the base name, when a "]" follows that "-QM"; otherwise the base name whole.
std::string removeOldBlock(std::string_view baseName);

// The name a file gets when its name tags are replaced by `tags`.
std::string nameWithTags(std::string_view fileName, const std::vector<std::string>& tags);

// The name without its block, for good: only names holding "-QM" (exact case) change; from the
// first "-QM[" (any case) through the last "]" after it is removed. nullopt: nothing to remove.
std::optional<std::string> nameWithoutTags(std::string_view fileName);

// A tag that is to go into a file name must read back as itself and keep the file in its
// folder: not empty, no "#", "[", "]", "/", line break or NUL.
Result<void> checkNameTag(std::string_view tag);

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
