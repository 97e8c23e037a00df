/*
 * Prepares a transfer to a target that keeps no streams. For each source tree, a file's tag stream
 * may be the only stream present; its tags are written into a new file name, the tree entries are
 * renamed and all streams are dropped. After the copy, writeNameTagLines records each tidy record
 * in the target folder's mirror file under the new name. putTagsInNames therefore runs before the
 * copy, and writeNameTagLines runs after it with the carries that call returned.
 */
#include "core/fileops/name_tag_carry.h"

#include <fmt/format.h>

#include "core/platform/codepage.h"
#include "core/platform/folder_lock.h"
#include "core/store/mirror_file.h"
#include "core/store/name_tag_grammar.h"
#include "core/store/record.h"
#include "core/store/store_names.h"

namespace qm::fileops {

namespace {

namespace fs = std::filesystem;

Error wouldBeLost(const TreeEntry& entry, std::string_view what) {
    return Error{ErrorCode::NoStreams,
                 fmt::format("the target keeps no streams and only tags can travel in a file "
                             "name: {} would be lost",
                             what),
                 entry.source.string()};
}

// The tidy record of a file whose only stream is its tag record; nullopt for an untagged one.
Result<std::optional<std::string>> carriedRecord(const TreeEntry& entry) {
    // No streams means nothing to carry. A folder with any stream, or a file with any stream other
    // than the tag stream, fails. Since every stream then has the tag stream's name, the first one
    // is decoded as the record.
    if (entry.streams.empty()) {
        return std::nullopt;
    }
    if (entry.kind != TreeEntry::Kind::File) {
        return std::unexpected(wouldBeLost(entry, "the folder's streams"));
    }
    for (const auto& [name, value] : entry.streams) {
        if (name != store::kTagStream) {
            return std::unexpected(wouldBeLost(entry, fmt::format("the stream \"{}\"", name)));
        }
    }
    return tidyRecord(codepage::decode(entry.streams.front().second));
}

// A missing record, or one holding no tags, gives nullopt, while an error is passed through. Every
// tag must pass checkNameTag, otherwise the whole plan fails.
Result<std::optional<NameTagCarry>> carryOf(const TreeEntry& entry) {
    auto record = carriedRecord(entry);
    if (!record || !*record || !recordHoldsTags(**record)) {
        return record ? Result<std::optional<NameTagCarry>>{std::nullopt}
                      : std::unexpected(record.error());
    }
    const std::vector<std::string> tags = recordTags(**record);
    for (const std::string& tag : tags) {
        if (auto fits = checkNameTag(tag); !fits) {
            return fail(ErrorCode::InvalidArgument,
                        fmt::format("the tag \"{}\" cannot stand in a file name: {}", tag,
                                    fits.error().message),
                        entry.source.string());
        }
    }
    const std::string oldName = entry.relative.filename().string();
    return NameTagCarry{entry.relative.parent_path(), oldName, nameWithTags(oldName, tags),
                        **record};
}

// Stops at the first entry that cannot be carried, returning its error.
Result<std::vector<NameTagCarry>> planTree(const std::vector<TreeEntry>& tree) {
    std::vector<NameTagCarry> carries;
    for (const TreeEntry& entry : tree) {
        auto carry = carryOf(entry);
        if (!carry) {
            return std::unexpected(carry.error());
        }
        if (*carry) {
            carries.push_back(std::move(**carry));
        }
    }
    return carries;
}

// Renames only entries whose relative path is exactly a planned file's old path. Streams are
// cleared from every entry, tagged or not, since the target cannot hold them.
void applyToTree(std::vector<TreeEntry>& tree, const std::vector<NameTagCarry>& carries) {
    for (TreeEntry& entry : tree) {
        for (const NameTagCarry& carry : carries) {
            if (entry.relative == carry.relativeFolder / carry.oldName) {
                entry.relative = carry.relativeFolder / carry.newName;
            }
        }
        entry.streams.clear();
    }
}

// With copiedMirror, the line under the old name is removed before the line under the new name is
// added, both under the folder's lock.
Result<void> writeLine(FileIo& files, const fs::path& folder, const NameTagCarry& carry,
                       bool copiedMirror) {
    auto lock = lockFolder(folder);
    if (!lock) {
        return std::unexpected(lock.error());
    }
    if (copiedMirror) {
        if (auto removed = removeMirrorLine(files, folder, carry.oldName); !removed) {
            return removed;
        }
    }
    return updateMirrorLine(files, folder, carry.newName, carry.tidyRecord);
}

}  // namespace

// Plans every tree before renaming any, so an error in one tree leaves all trees untouched. all[n]
// holds the carries for trees[n].
Result<NameTagCarries> putTagsInNames(SourceTrees& trees) {
    NameTagCarries all;
    for (const auto& tree : trees) {
        auto carries = planTree(tree);
        if (!carries) {
            return std::unexpected(carries.error());
        }
        all.push_back(std::move(*carries));
    }
    for (size_t n = 0; n < trees.size(); ++n) {
        applyToTree(trees[n], all[n]);
    }
    return all;
}

Result<void> writeNameTagLines(FileIo& files, const fs::path& targetFolder,
                               const fs::path& sourceFolder,
                               const std::vector<NameTagCarry>& carries, TransferMode mode) {
    for (const NameTagCarry& carry : carries) {
        // A file inside a copied folder brought that folder's descript.ion with its old line.
        const bool top = carry.relativeFolder.empty();
        if (auto written = writeLine(files, targetFolder / carry.relativeFolder, carry, !top);
            !written) {
            return written;
        }
        // Only top-level objects have their line in sourceFolder's mirror file, so only those
        // lines are removed there on a move.
        if (top && mode == TransferMode::Move) {
            if (auto removed = removeMirrorLine(files, sourceFolder, carry.oldName); !removed) {
                return removed;
            }
        }
    }
    return {};
}

}  // namespace qm::fileops
