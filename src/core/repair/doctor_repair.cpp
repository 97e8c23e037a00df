#include "core/repair/doctor_repair.h"

#include <map>

#include "core/platform/file_status.h"
#include "core/platform/folder_lock.h"
#include "core/repair/mirror_index.h"
#include "core/repair/record_presence.h"
#include "core/store/mirror_file.h"
#include "core/store/name_tag_grammar.h"
#include "core/store/path_routines.h"
#include "core/store/record_update.h"
#include "core/store/text_routines.h"
#include "core/walk/path_limit.h"

namespace qm::repair {

namespace {

Result<std::optional<std::string>> mirrorNow(MirrorBatch& mirrors,
                                             const std::filesystem::path& object) {
    auto [holder, name] = holderAndName(object);
    auto file = mirrors.file(holder);
    if (!file) {
        return std::unexpected(file.error());
    }
    return mirrorRecordIn((*file)->text(), nameAsText(name), otherObjectIn(holder, name));
}

// An object the repair never writes: a symbolic link (it leads out of the folder), a path longer
// than the system takes.
std::optional<Error> refusedObject(const std::filesystem::path& object) {
    if (auto fits = checkPathLength(object.string()); !fits) {
        return fits.error();
    }
    if (isSymbolicLink(object.string())) {
        return Error{ErrorCode::InvalidArgument, "a symbolic link: not followed", object.string()};
    }
    return std::nullopt;
}

void repairObjects(TagStore& store, std::vector<Finding*>& objects, const DoctorOptions& options,
                   std::stop_token stop) {
    std::map<std::filesystem::path, Finding*> byPath;
    // Looked at again under the lock, a record may turn out cleared by the user: it is left, and
    // the finding says so rather than claiming a repair.
    std::map<std::filesystem::path, FindingKind> leftAsCleared;
    BatchOptions batch;
    batch.stop = stop;
    batch.computeMark = false;
    RecordUpdater updater(store, batch, [&](ObjectResult&& result) {
        auto it = byPath.find(result.path);
        if (it == byPath.end()) {
            return;
        }
        it->second->state = result.ok() ? FindingState::Repaired : FindingState::Failed;
        it->second->error = result.error;
        if (auto left = leftAsCleared.find(result.path);
            result.ok() && left != leftAsCleared.end()) {
            it->second->kind = left->second;
            it->second->state = FindingState::Left;
        }
    });
    updater.releaseSavedFolders(true);
    const RepairChoice choice{options.preferMirror};
    auto transform = [&](const std::filesystem::path& object, ObjectKind kind,
                         const std::string& oldStored) -> Result<RecordUpdate> {
        auto mirror = mirrorNow(updater.mirrors(), object);
        if (!mirror) {
            return std::unexpected(mirror.error());
        }
        ObjectCopies copies;
        copies.kind = kind;
        copies.stored = oldStored;
        copies.mirror = std::move(*mirror);
        copies.nameMirrorable = nameMirrorable(object.filename().string());
        if (kind == ObjectKind::File) {
            copies.nameTags = readTagBlock(object.filename().string());
        }
        if (!recordHoldsTags(oldStored)) {
            copies.recordPresent = !oldStored.empty() || recordPresent(store, object, kind);
        }
        auto found = diagnose(copies);
        if (!found) {
            return RecordUpdate::keep();
        }
        if (isClearedRecord(found->kind) && !options.preferMirror) {
            leftAsCleared[object] = found->kind;
            return RecordUpdate::keep();
        }
        // What goes into the record passes the checks of a tag typed by the user.
        if (auto checked = checkRestoredTags(copies, found->kind, choice); !checked) {
            return std::unexpected(
                Error{checked.error().code, checked.error().message, object.string()});
        }
        return repairUpdate(copies, found->kind, choice);
    };
    for (Finding* finding : objects) {
        if (stop.stop_requested()) {
            break;
        }
        if (auto refused = refusedObject(finding->path)) {
            finding->state = FindingState::Failed;
            finding->error = std::move(*refused);
            continue;
        }
        byPath[finding->path] = finding;
        updater.apply(finding->path, transform);
    }
    updater.finish();
}

// Whether the line's name is an entry of `folder` now. A name that is a path is no entry, and
// nothing it points at is looked at.
bool entryExists(const std::filesystem::path& folder, std::string_view lineName) {
    if (lineName == "." || lineName == ".." || lineName.find('/') != std::string_view::npos) {
        return false;
    }
    return objectExists((folder / fileNameOfLine(lineName)).string());
}

// Removes the orphan lines of one folder, each only when its object is still missing.
void pruneFolder(FileIo& files, const std::filesystem::path& folder,
                 const std::vector<Finding*>& orphans) {
    auto lock = lockFolder(folder);
    MirrorFile mirror(files, folder);
    Result<void> done = lock ? mirror.load() : std::unexpected(lock.error());
    if (done) {
        for (Finding* orphan : orphans) {
            const std::string name =
                orphan->lineName.empty() ? orphan->path.filename().string() : orphan->lineName;
            if (!entryExists(folder, name)) {
                mirror.removeLine(name);
            }
        }
        done = mirror.save();
    }
    for (Finding* orphan : orphans) {
        orphan->state = done ? FindingState::Repaired : FindingState::Failed;
        if (!done) {
            orphan->error = done.error();
        }
    }
}

}  // namespace

OtherObjectTest otherObjectIn(const std::filesystem::path& folder, const std::string& own) {
    return [folder, own](std::string_view spelling) {
        std::error_code error;
        const auto other = folder / fileNameOfLine(spelling);
        if (!std::filesystem::exists(std::filesystem::symlink_status(other, error))) {
            return false;
        }
        return !std::filesystem::equivalent(other, folder / own, error);
    };
}

void repairFindings(TagStore& store, std::vector<Finding>& findings, const DoctorOptions& options,
                    std::stop_token stop) {
    std::vector<Finding*> objects;
    std::map<std::filesystem::path, std::vector<Finding*>> orphansByFolder;
    for (auto& finding : findings) {
        if (finding.kind == FindingKind::Unreadable) {
            continue;  // failed already: nothing was read that a repair could go by
        }
        // Links are never followed; a cleared record is the user's choice; which of two
        // differing forms the user means is not the doctor's to guess.
        if (finding.kind == FindingKind::SymbolicLink || finding.kind == FindingKind::FormsDiffer ||
            (isClearedRecord(finding.kind) && !options.preferMirror)) {
            finding.state = FindingState::Left;
        } else if (finding.kind != FindingKind::OrphanLine) {
            objects.push_back(&finding);
        } else if (options.prune) {
            // The line is pruned from the file that holds it, whatever its name points at.
            const auto holder =
                finding.holder.empty() ? finding.path.parent_path() : finding.holder;
            orphansByFolder[holder].push_back(&finding);
        } else {
            finding.state = FindingState::Left;
        }
    }
    repairObjects(store, objects, options, stop);
    for (auto& [folder, orphans] : orphansByFolder) {
        if (stop.stop_requested()) {
            break;
        }
        pruneFolder(store.files(), folder, orphans);
    }
}

}  // namespace qm::repair
