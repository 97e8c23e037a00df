/*
 * Moves tags between the store's records and the extended attribute named by kXdgTagsAttribute,
 * which holds a comma-separated list. Export adds each record tag missing from the attribute and
 * leaves the attribute alone when nothing is new. Import reads the attribute inside a
 * RecordUpdater transform and merges its valid new tags into the old record. Both visit every
 * object below a folder through forEachObjectBelow, which skips store files and collects file
 * links in the summary without touching them.
 */
#include "core/interop/xdg_tags.h"

#include <algorithm>

#include "core/platform/extended_attribute.h"
#include "core/platform/file_status.h"
#include "core/store/files_below.h"
#include "core/store/record.h"
#include "core/store/record_update.h"

namespace qm {

namespace {

using Visit = std::function<void(const std::filesystem::path&, ObjectKind)>;

bool contains(const std::vector<std::string>& tags, std::string_view tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Each file, then each sub-folder, of every folder below `root`, in walk order. A link to a file
// is reported and never followed: its target may lie outside the folders given, or belong to
// someone else (links to folders are not entered by the walk at all).
void forEachObjectBelow(const std::filesystem::path& root, XdgSummary& out,
                        const BatchOptions& options, const Visit& visit) {
    BelowSummary& summary = out.below;
    bool completed = forEachFolderBelow(
        root,
        [&](const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files) {
            // The root itself is never visited, only what lies below it.
            if (folder != root) {
                visit(folder, ObjectKind::Folder);
            }
            for (const auto& file : files) {
                // Returning here only ends this folder's callback; the walk itself is given
                // options.stop, and its result sets cancelled.
                if (stopRequested(options)) {
                    return;
                }
                if (isStoreFile(file)) {
                    continue;
                }
                if (isSymbolicLink(file.string())) {
                    out.links.push_back(file);
                } else {
                    visit(file, ObjectKind::File);
                }
            }
        },
        [&](const std::filesystem::path& folder, const Error& error) {
            // An unreadable folder becomes a failed folder result in the summary.
            summary.add(failedResult(folder, ObjectKind::Folder, error));
        },
        options.stop);
    summary.cancelled = !completed;
}

Result<std::vector<std::string>> xdgTagsOf(const std::filesystem::path& object) {
    auto value = readExtendedAttribute(object, kXdgTagsAttribute);
    if (!value) {
        // An object with no attribute reads as having no tags, so export can create the attribute
        // instead of failing.
        if (value.error().code == ErrorCode::NotFound) {
            return std::vector<std::string>();
        }
        return std::unexpected(value.error());
    }
    return parseXdgTags(*value);
}

ObjectResult exportOne(TagStore& store, const std::filesystem::path& object, ObjectKind kind,
                       XdgSummary& summary) {
    ObjectResult result = resultFor(object, kind);
    auto stored = store.readRecord(object, kind);
    if (!stored) {
        result.addError(stored.error());
        return result;
    }
    auto present = xdgTagsOf(object);
    if (!present) {
        result.addError(present.error());
        return result;
    }
    // merged starts from the attribute's tags in their order, so record tags are only appended:
    // attribute "a,b" with record tags b and c gives "a,b,c".
    std::vector<std::string> merged = *present;
    for (const auto& tag : recordTags(*stored)) {
        // A comma would split the tag apart in the attribute's format, so such a tag goes to
        // leftOut instead.
        if (tag.find(',') != std::string::npos) {
            summary.leftOut.emplace_back(object, tag);
        } else if (!contains(merged, tag)) {
            merged.push_back(tag);
        }
    }
    // merged only grows, so an equal size means the record added no tag.
    if (merged.size() == present->size()) {
        return result;  // nothing new: the attribute is left as it is (or absent)
    }
    if (auto written = writeExtendedAttribute(object, kXdgTagsAttribute, formatXdgTags(merged));
        !written) {
        result.addError(written.error());
        return result;
    }
    result.changed = true;
    return result;
}

}  // namespace

std::vector<std::string> parseXdgTags(std::string_view value) {
    std::vector<std::string> tags;
    for (;;) {
        const size_t comma = value.find(',');
        // With no comma left, substr takes the rest, so the last piece is handled before the loop
        // breaks.
        std::string_view tag = value.substr(0, comma);
        while (!tag.empty() && (tag.front() == ' ' || tag.front() == '\t')) {
            tag.remove_prefix(1);
        }
        // Trailing NULs are trimmed as well, but only at the end of a piece: " a, b,,a\0" gives a
        // and b, since the empty piece is dropped and the second a repeats.
        while (!tag.empty() && (tag.back() == ' ' || tag.back() == '\t' || tag.back() == '\0')) {
            tag.remove_suffix(1);
        }
        if (!tag.empty() && !contains(tags, tag)) {
            tags.emplace_back(tag);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        value.remove_prefix(comma + 1);
    }
    return tags;
}

std::string formatXdgTags(const std::vector<std::string>& tags) {
    std::string value;
    for (const auto& tag : tags) {
        // Joined with bare commas and no spaces, which parseXdgTags reads back unchanged for tags
        // without commas or edge blanks.
        value.append(value.empty() ? "" : ",").append(tag);
    }
    return value;
}

XdgSummary exportXdgTags(TagStore& store, const std::filesystem::path& folder,
                         const BatchOptions& options) {
    XdgSummary summary;
    forEachObjectBelow(folder, summary, options,
                       [&](const std::filesystem::path& object, ObjectKind kind) {
                           if (options.progress) {
                               options.progress(object);
                           }
                           summary.below.add(exportOne(store, object, kind, summary));
                       });
    return summary;
}

XdgSummary importXdgTags(TagStore& store, const std::filesystem::path& folder,
                         const BatchOptions& options) {
    XdgSummary summary;
    BatchOptions batch = options;
    // The updater gets its own copy with computeMark off; the caller's options are left as they
    // were.
    batch.computeMark = false;
    RecordUpdater updater(store, batch, [&](ObjectResult&& result) { summary.below.add(result); });
    updater.releaseSavedFolders(true);
    auto transform = [&](const std::filesystem::path& object, ObjectKind kind,
                         const std::string& old) -> Result<RecordUpdate> {
        auto found = xdgTagsOf(object);
        if (!found) {
            return std::unexpected(found.error());
        }
        const auto present = recordTags(old);
        std::vector<std::string> added;
        for (const auto& tag : *found) {
            // Attribute tags that checkTypedTag rejects are listed in leftOut and never reach the
            // record.
            if (!checkTypedTag(tag)) {
                summary.leftOut.emplace_back(object, tag);
            } else if (!contains(present, tag) && !contains(added, tag)) {
                added.push_back(tag);
            }
        }
        if (added.empty()) {
            // keep() asks the updater to leave the record as it is when the attribute adds
            // nothing.
            return RecordUpdate::keep();
        }
        // The new tags are built into a record for this object's kind and then merged with the old
        // record.
        return RecordUpdate::write(mergeRecord(buildRecord(kindMarker(kind), added, true), old));
    };
    forEachObjectBelow(
        folder, summary, options,
        [&](const std::filesystem::path& object, ObjectKind) { updater.apply(object, transform); });
    // finish() runs once, after every object below the folder has been handed to apply.
    updater.finish();
    return summary;
}

}  // namespace qm
