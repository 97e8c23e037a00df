#include "core/repair/doctor_repair.h"

#include <map>

#include "core/platform/folder_lock.h"
#include "core/repair/mirror_index.h"
#include "core/store/mirror_file.h"
#include "core/store/name_tag_grammar.h"
#include "core/store/path_routines.h"
#include "core/store/record_update.h"
#include "core/store/text_routines.h"

namespace qm::repair {

namespace {

// Another object than `own` exists in `folder` under `spelling`.
OtherObjectTest otherObject(const std::filesystem::path& folder, const std::string& own) {
    return [folder, own](std::string_view spelling) {
        std::error_code error;
        const auto other = folder / std::string(spelling);
        if (!std::filesystem::exists(std::filesystem::symlink_status(other, error))) {
            return false;
        }
        return !std::filesystem::equivalent(other, folder / own, error);
    };
}

Result<std::optional<std::string>> mirrorNow(MirrorBatch& mirrors,
                                             const std::filesystem::path& object) {
    auto [holder, name] = holderAndName(object);
    auto file = mirrors.file(holder);
    if (!file) {
        return std::unexpected(file.error());
    }
    const auto lines = splitLines((*file)->text());
    auto match = matchMirrorLine(lines, name, otherObject(holder, name));
    if (!match) {
        return std::optional<std::string>();
    }
    return mirrorRecordOf(std::string_view(lines[match->index]).substr(match->nameEnd));
}

void repairObjects(TagStore& store, std::vector<Finding*>& objects, const DoctorOptions& options,
                   std::stop_token stop) {
    std::map<std::filesystem::path, Finding*> byPath;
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
    });
    updater.releaseSavedFolders(true);
    const RepairChoice choice{options.preferMirror};
    auto transform = [&](const std::filesystem::path& object, ObjectKind kind,
                         const std::string& oldStored) -> Result<RecordUpdate> {
        auto mirror = mirrorNow(updater.mirrors(), object);
        if (!mirror) {
            return std::unexpected(mirror.error());
        }
        ObjectCopies copies{kind, oldStored, std::move(*mirror), std::nullopt,
                            nameMirrorable(object.filename().string())};
        if (kind == ObjectKind::File) {
            copies.nameTags = readTagBlock(object.filename().string());
        }
        auto found = diagnose(copies);
        return found ? repairUpdate(copies, found->kind, choice) : RecordUpdate::keep();
    };
    for (Finding* finding : objects) {
        if (stop.stop_requested()) {
            break;
        }
        byPath[finding->path] = finding;
        updater.apply(finding->path, transform);
    }
    updater.finish();
}

// Removes the orphan lines of one folder, each only when its object is still missing.
void pruneFolder(FileIo& files, const std::filesystem::path& folder,
                 const std::vector<Finding*>& orphans) {
    auto lock = lockFolder(folder);
    MirrorFile mirror(files, folder);
    Result<void> done = lock ? mirror.load() : std::unexpected(lock.error());
    if (done) {
        for (Finding* orphan : orphans) {
            std::error_code error;
            if (!std::filesystem::exists(std::filesystem::symlink_status(orphan->path, error))) {
                mirror.removeLine(orphan->path.filename().string());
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

void repairFindings(TagStore& store, std::vector<Finding>& findings, const DoctorOptions& options,
                    std::stop_token stop) {
    std::vector<Finding*> objects;
    std::map<std::filesystem::path, std::vector<Finding*>> orphansByFolder;
    for (auto& finding : findings) {
        if (finding.kind == FindingKind::Unreadable) {
            continue;  // failed already: nothing was read that a repair could go by
        }
        if (finding.kind == FindingKind::FormsDiffer) {
            // Which of the two values the user means is not the doctor's to guess.
            finding.state = FindingState::Left;
        } else if (finding.kind != FindingKind::OrphanLine) {
            objects.push_back(&finding);
        } else if (options.prune) {
            orphansByFolder[finding.path.parent_path()].push_back(&finding);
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
