/*
 * Runs the name-tag commands through a RecordUpdater. For each object, a callback decides the
 * record step: write, keep, or refuse with an error. Only after that step went through are the
 * file renamed and its mirror line moved, both through the updater's mirrors. applyNameTags and
 * setNameTagsBelow share tagByName, which checks the rename target before any record is written.
 * restoreFromNames writes records from the name's block and never renames, and stripNameTags keeps
 * the record and only renames. Results reach the caller through the callback given to each
 * updater, and every command calls updater.finish() after its loop.
 */
#include "core/store/name_tags.h"

#include <fmt/format.h>

#include <thread>

#include "core/platform/file_status.h"
#include "core/store/files_below.h"
#include "core/store/path_routines.h"
#include "core/store/record_update.h"
#include "core/store/store_names.h"
#include "core/store/text_routines.h"

namespace qm {

namespace {

// Returns the first refusal, so one bad tag refuses the whole run.
Result<void> checkNameTags(const std::vector<std::string>& tags) {
    if (tags.empty()) {
        return fail(ErrorCode::InvalidArgument, "give at least one tag");
    }
    for (const auto& tag : tags) {
        if (auto ok = checkNameTag(tag); !ok) {
            return ok;
        }
    }
    return {};
}

Result<void> checkNewName(std::string_view name) {
    // Stripping "-QM[#x]", a name without an extension, leaves "", which this check refuses.
    if (name.empty() || name == "." || name == "..") {
        return fail(ErrorCode::InvalidArgument,
                    "removing the tag block would leave the name \"" + std::string(name) + "\"");
    }
    return {};
}

// For files it keeps the record untouched, which is all stripNameTags asks of the record step.
Result<RecordUpdate> requireFile(const std::filesystem::path& object, ObjectKind kind) {
    if (kind != ObjectKind::File) {
        return fail(ErrorCode::InvalidArgument, "is a folder; only files carry name tags",
                    object.string());
    }
    return RecordUpdate::keep();
}

// Renames the current object of the updater to `newName` in its folder and moves its mirror
// line along; on failure the result says why and the line stays under the old name. Callers
// call it only for objects whose record step went through.
void renameCurrent(RecordUpdater& updater, ObjectResult& result, const std::string& newName,
                   const RenameOptions& options) {
    // An unchanged name leaves the result exactly as the record step set it.
    if (newName == result.path.filename().string()) {
        return;
    }
    if (auto ok = checkNewName(newName); !ok) {
        result.addError(Error{ok.error().code, ok.error().message, result.path.string()});
        return;
    }
    const std::filesystem::path target = result.path.parent_path() / newName;
    if (auto renamed = renameWithRetry(updater.mirrors().files(), result.path, target, options);
        !renamed) {
        result.addError(renamed.error());
        return;
    }
    // The file is already renamed at this point, so a failure to move the line is only added to
    // the result, and the path still becomes the target.
    if (auto moved = updater.mirrors().renameLine(result.path, newName); !moved) {
        result.addError(moved.error());
    }
    updater.noteMirrorChange();
    // oldPath still holds the name the object had before, so callers can match their rows.
    result.path = target;
    result.changed = true;
}

// A rename that cannot happen is found before the record is written, so that the file keeps
// its old record as well as its old name: another object already has the new name.
Result<void> checkRenameTarget(const std::filesystem::path& file, const std::string& newName) {
    if (newName == file.filename().string()) {
        return {};
    }
    const std::filesystem::path target = file.parent_path() / newName;
    // A target that sameObject reports as the file itself is not a conflict.
    if (objectExists(target.string()) && !sameObject(file.string(), target.string())) {
        return fail(
            ErrorCode::NameTaken,
            fmt::format("cannot rename to {}: an object of that name already exists", newName),
            file.string());
    }
    return {};
}

// Writes the tag record of a file and renames it by the tags (apply and set-below).
void tagByName(RecordUpdater& updater, const std::filesystem::path& file,
               const std::vector<std::string>& tags, bool trailing, const RenameOptions& rename) {
    // trailing is true for applyNameTags and false for setNameTagsBelow, the two record forms the
    // header describes.
    const std::string record = buildRecord(kFileMarker, tags, trailing);
    // The new name is derived once from the name as given, before the record step.
    const std::string newName = nameWithTags(file.filename().string(), tags);
    ObjectResult& result =
        updater.apply(file,
                      [&](const std::filesystem::path& object, ObjectKind kind,
                          const std::string&) -> Result<RecordUpdate> {
                          if (auto ok = requireFile(object, kind); !ok) {
                              return ok;
                          }
                          // Checking here refuses the record along with the rename, so a
                          // conflicting file keeps both its old record and its old name.
                          if (auto ok = checkRenameTarget(object, newName); !ok) {
                              return std::unexpected(ok.error());
                          }
                          return RecordUpdate::write(record);
                      });
    if (result.changed) {  // a file whose record was refused keeps its old name too
        renameCurrent(updater, result, newName, rename);
    }
}

}  // namespace

Result<void> renameWithRetry(FileIo& files, const std::filesystem::path& from,
                             const std::filesystem::path& to, const RenameOptions& options) {
    // Zero or negative attempts still try once. With the defaults (3 attempts, 1000 ms), there are
    // at most two pauses of one second, and a final failure says "(3 attempts)".
    const int attempts = std::max(1, options.attempts);
    Error last;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        auto renamed = files.rename(from, to);
        if (renamed) {
            return {};
        }
        last = renamed.error();
        // An existing target, a refused name or a vanished file will not change by waiting.
        if (last.code == ErrorCode::InvalidArgument || last.code == ErrorCode::NameTaken ||
            last.code == ErrorCode::NotFound || attempt == attempts) {
            return fail(
                last.code,
                fmt::format("could not rename to {} ({} attempt{}): {}", to.filename().string(),
                            attempt, attempt == 1 ? "" : "s", last.message),
                from.string());
        }
        // The pause comes only between attempts, never after the last one.
        std::this_thread::sleep_for(options.retryDelay);
    }
    return std::unexpected(last);
}

Result<std::vector<ObjectResult>> applyNameTags(TagStore& store,
                                                const std::vector<std::filesystem::path>& files,
                                                const std::vector<std::string>& tags,
                                                const BatchOptions& options,
                                                const RenameOptions& rename) {
    // Tags are checked before the updater exists, so a refused tag writes nothing.
    if (auto ok = checkNameTags(tags); !ok) {
        return std::unexpected(ok.error());
    }
    std::vector<ObjectResult> results;
    RecordUpdater updater(store, options,
                          [&](ObjectResult&& r) { results.push_back(std::move(r)); });
    for (const auto& file : files) {
        // A stop ends the run between files; files already handled keep their changes and results.
        if (stopRequested(options)) {
            break;
        }
        tagByName(updater, file, tags, true, rename);
    }
    updater.finish();
    return results;
}

std::vector<ObjectResult> restoreFromNames(TagStore& store,
                                           const std::vector<std::filesystem::path>& files,
                                           const BatchOptions& options, bool stopAtMissingBlock) {
    std::vector<ObjectResult> results;
    RecordUpdater updater(store, options,
                          [&](ObjectResult&& r) { results.push_back(std::move(r)); });
    for (const auto& file : files) {
        if (stopRequested(options)) {
            break;
        }
        // The block is read from the name as given, before the record step; the callback turns a
        // missing block into a NotFound failure.
        const auto tags = readTagBlock(file.filename().string());
        updater.apply(file,
                      [&](const std::filesystem::path& object, ObjectKind kind,
                          const std::string&) -> Result<RecordUpdate> {
                          if (auto ok = requireFile(object, kind); !ok) {
                              return ok;
                          }
                          if (!tags) {
                              return fail(ErrorCode::NotFound,
                                          "the name carries no tag block to restore from",
                                          object.string());
                          }
                          return RecordUpdate::write(buildRecord(kFileMarker, *tags, false));
                      });
        // The break comes after apply, so the file without a block is already reported among the
        // results.
        if (!tags && stopAtMissingBlock) {
            break;
        }
    }
    updater.finish();
    return results;
}

std::vector<ObjectResult> stripNameTags(TagStore& store,
                                        const std::vector<std::filesystem::path>& files,
                                        const BatchOptions& options, const RenameOptions& rename) {
    std::vector<ObjectResult> results;
    RecordUpdater updater(store, options,
                          [&](ObjectResult&& r) { results.push_back(std::move(r)); });
    for (const auto& file : files) {
        if (stopRequested(options)) {
            break;
        }
        ObjectResult& result =
            updater.apply(file, [](const std::filesystem::path& object, ObjectKind kind,
                                   const std::string&) { return requireFile(object, kind); });
        // This uses ok() rather than changed, because keeping the record leaves changed false.
        // Only names holding an exact-case "-QM" are renamed.
        if (auto newName = nameWithoutTags(file.filename().string()); newName && result.ok()) {
            renameCurrent(updater, result, *newName, rename);
        }
    }
    updater.finish();
    return results;
}

Result<BelowSummary> setNameTagsBelow(TagStore& store, const std::filesystem::path& folder,
                                      const std::vector<std::string>& tags,
                                      const BatchOptions& options, const RenameOptions& rename) {
    if (auto ok = checkNameTags(tags); !ok) {
        return std::unexpected(ok.error());
    }
    if (auto ok = requireKind(folder, ObjectKind::Folder); !ok) {
        return std::unexpected(ok.error());
    }
    BelowSummary summary;
    RecordUpdater updater(store, options, [&](ObjectResult&& r) { summary.add(r); });
    updater.releaseSavedFolders(true);
    auto visit = [&](const std::filesystem::path&,
                     const std::vector<std::filesystem::path>& files) {
        for (const auto& file : files) {
            if (stopRequested(options)) {
                return;
            }
            // The store's own files in each folder are not tagged or renamed.
            if (!isStoreFile(file)) {
                tagByName(updater, file, tags, false, rename);
            }
        }
    };
    // A folder that could not be listed counts as one failed object of kind Folder.
    auto onError = [&](const std::filesystem::path& path, const Error& error) {
        summary.add(failedResult(path, ObjectKind::Folder, error));
    };
    bool finished = forEachFolderBelow(folder, visit, onError, options.stop);
    updater.finish();
    // The walk's result and the stop token are both checked, since visit returns early on a stop
    // without reporting it.
    summary.cancelled = !finished || stopRequested(options);
    return summary;
}

}  // namespace qm
