#include "core/tagging/tags_below.h"

#include <functional>
#include <system_error>

#include "core/platform/profile.h"
#include "core/store/files_below.h"
#include "core/store/store_names.h"
#include "core/tagging/tagging_run.h"
#include "core/walk/folder_walkers.h"
#include "core/walk/unreadable_folders.h"

namespace qm {

namespace {

using Visit = std::function<void(const std::filesystem::path&)>;

// Every folder the walk could not list goes into the summary, so that it names them instead of
// passing over them in silence.
void reportUnreadable(UnreadableFolders& unreadable, BelowSummary& summary) {
    for (auto& [folder, error] : unreadable.take()) {
        summary.add(failedResult(folder, ObjectKind::Folder, error));
    }
}

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
}

bool isLink(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
}

// The file walk: FindFiles(folder, "*.*", list, full paths, unsorted, recursive)'s order, taken
// one file at a time so that a large tree is never held as a list.
void walkFiles(const std::filesystem::path& folder, const WalkContext& context,
               const BatchOptions& options, const Visit& visit) {
    forEachFilePreOrder(
        folder.string(),
        [&](const std::string& path) {
            const std::filesystem::path file(path);
            if (!stopRequested(options) && !isStoreFile(file) && isRegularFile(file)) {
                visit(file);
            }
        },
        context);
}

// The folder walk: FindSubfolders(folder, list, full paths, recursive).
void walkFolders(const std::filesystem::path& folder, const WalkContext& context,
                 const BatchOptions& options, const Visit& visit) {
    TextList folders;
    FindSubfolders(folder.string(), folders, true, true, context);
    for (const auto& path : folders) {
        if (stopRequested(options)) {
            return;
        }
        if (!isLink(path)) {
            visit(path);
        }
    }
}

using Walk = std::function<void(TaggingRun& run, const WalkContext& context)>;

// The frame every command below a folder shares: the folder must be one, the walk feeds the
// run, and the summary gets every object, every folder that could not be listed and whether the
// run was stopped.
BelowSummary runBelow(TagStore& store, const std::filesystem::path& folder,
                      const BatchOptions& options, DirectoryReader* reader, MarkRule rule,
                      const Walk& walk) {
    BelowSummary summary;
    if (auto ok = requireKind(folder, ObjectKind::Folder); !ok) {
        summary.add(failedResult(folder, ObjectKind::Folder, ok.error()));
        return summary;
    }
    UnreadableFolders unreadable(reader);
    WalkContext context;
    context.reader = &unreadable;
    context.stop = options.stop;
    TaggingRun run(store, options, completeRow(store, options, rule),
                   [&summary](TaggingResult&& result) { summary.add(result); });
    run.releaseSavedFolders();
    walk(run, context);
    run.finish();
    reportUnreadable(unreadable, summary);
    summary.cancelled = stopRequested(options);
    return summary;
}

// Whether the object holds a record at all, an empty one included, so that deleting counts only
// the records that were there.
bool recordPresent(TagStore& store, const std::filesystem::path& object, ObjectKind kind,
                   const std::string& old) {
    if (!old.empty()) {
        return true;
    }
    if (kind == ObjectKind::File) {
        return store.streams().size(object, store::kTagStream).has_value();
    }
    auto text = Profile(store.files(), desktopIniOf(object)).loadStrict();
    return text && text->value(store::kFolderTagSection, store::kFolderTagKey).has_value();
}

// Deletes the record when there is one; the mirror line goes in any case unless it is kept.
RecordTransform deletion(TagStore& store, RecordUpdate::Mirror mirror) {
    return [&store, mirror](const std::filesystem::path& object, ObjectKind kind,
                            const std::string& old) -> Result<RecordUpdate> {
        RecordUpdate update =
            recordPresent(store, object, kind, old) ? RecordUpdate::remove() : RecordUpdate::keep();
        update.mirror = mirror;
        return update;
    };
}

}  // namespace

Guarded<BelowSummary> addTagsBelow(TagStore& store, const std::filesystem::path& folder,
                                   const std::vector<std::string>& tags,
                                   const BatchOptions& options, DirectoryReader* reader) {
    if (tags.empty()) {
        return refuse(Refusal::Reason::NoCheckedTagForFiles);
    }
    const std::string prefix = buildRecord(kFileMarker, tags, true);
    RecordTransform transform = [&prefix](const std::filesystem::path&, ObjectKind,
                                          const std::string& old) -> Result<RecordUpdate> {
        return RecordUpdate::write(tidyRecord(mergeRecord(prefix, old)));
    };
    return runBelow(store, folder, options, reader, MarkRule::Data,
                    [&](TaggingRun& run, const WalkContext& context) {
                        walkFiles(folder, context, options,
                                  [&](const auto& file) { run.apply(file, transform); });
                    });
}

BelowSummary clearTagsBelow(TagStore& store, const std::filesystem::path& folder,
                            const BatchOptions& options, DirectoryReader* reader) {
    RecordTransform transform = deletion(store, RecordUpdate::Mirror::Remove);
    return runBelow(store, folder, options, reader, MarkRule::Memo,
                    [&](TaggingRun& run, const WalkContext& context) {
                        walkFiles(folder, context, options,
                                  [&](const auto& file) { run.apply(file, transform); });
                    });
}

Guarded<BelowSummary> replaceFolderTagsBelow(TagStore& store, const std::filesystem::path& folder,
                                             const std::vector<std::string>& tags,
                                             const BatchOptions& options, DirectoryReader* reader) {
    if (tags.empty()) {
        return refuse(Refusal::Reason::NoCheckedTag);
    }
    const std::string record = buildRecord(kFolderMarker, tags, false);
    RecordTransform transform = [&record](const std::filesystem::path&, ObjectKind,
                                          const std::string&) -> Result<RecordUpdate> {
        return RecordUpdate::write(record);
    };
    return runBelow(store, folder, options, reader, MarkRule::Data,
                    [&](TaggingRun& run, const WalkContext& context) {
                        walkFolders(folder, context, options,
                                    [&](const auto& sub) { run.apply(sub, transform); });
                    });
}

BelowSummary clearFolderTagsBelow(TagStore& store, const std::filesystem::path& folder,
                                  const BatchOptions& options, DirectoryReader* reader) {
    // Its own line goes as well: a later restore would otherwise bring the tags back.
    RecordTransform own = deletion(store, RecordUpdate::Mirror::Remove);
    RecordTransform transform = deletion(store, RecordUpdate::Mirror::Remove);
    return runBelow(store, folder, options, reader, MarkRule::RecordOnly,
                    [&](TaggingRun& run, const WalkContext& context) {
                        run.apply(folder, own);
                        walkFolders(folder, context, options,
                                    [&](const auto& sub) { run.apply(sub, transform); });
                    });
}

}  // namespace qm
