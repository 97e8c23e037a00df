#include "core/guard/object_guard.h"

#include "core/repair/diagnosis.h"
#include "core/repair/doctor_repair.h"
#include "core/repair/record_presence.h"
#include "core/store/mirror_file.h"
#include "core/store/name_tag_grammar.h"
#include "core/store/record.h"

namespace qm::guard {

namespace {

using repair::FindingKind;

// The object's copies of its tags as they are now; an error when the record cannot be read
// (then nothing is said of it, least of all that it was lost).
Result<repair::ObjectCopies> readCopies(TagStore& store, const std::filesystem::path& object,
                                        ObjectKind kind) {
    repair::ObjectCopies copies;
    copies.kind = kind;
    auto stored = store.readRecord(object, kind);
    if (!stored) {
        return std::unexpected(stored.error());
    }
    copies.stored = std::move(*stored);
    const std::filesystem::path folder = object.parent_path();
    const std::string name = object.filename().string();
    MirrorFile mirror(store.files(), folder);
    if (auto loaded = mirror.load(); !loaded) {
        return std::unexpected(loaded.error());
    }
    copies.mirror =
        mirrorRecordIn(mirror.text(), nameAsText(name), repair::otherObjectIn(folder, name));
    copies.nameMirrorable = repair::nameMirrorable(name);
    if (kind == ObjectKind::File) {
        copies.nameTags = readTagBlock(name);
    }
    if (!recordHoldsTags(copies.stored)) {
        copies.recordPresent = !copies.stored.empty() || repair::recordPresent(store, object, kind);
    }
    return copies;
}

// Where the tags of a repair of this kind come from; nullopt for a kind the guard leaves to the
// doctor (a cleared record, differing stream forms, a link).
std::optional<std::string> sourceOf(FindingKind kind, bool known) {
    switch (kind) {
        case FindingKind::RecordLostMirrorHolds:
            return "mirror";
        case FindingKind::RecordLostNameHolds:
            return "name block";
        case FindingKind::Differ:
            return "record";
        case FindingKind::MirrorMissing:
            return known ? std::optional<std::string>("record") : std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<ObjectKind> kindOf(const std::filesystem::path& object) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(object, error);
    if (error || status.type() == std::filesystem::file_type::symlink ||
        !std::filesystem::exists(status)) {
        return std::nullopt;  // gone again, or a link: a link is never written through
    }
    return std::filesystem::is_directory(status) ? ObjectKind::Folder : ObjectKind::File;
}

}  // namespace

Result<std::optional<GuardOutcome>> ObjectGuard::check(const std::filesystem::path& object) {
    const auto kind = kindOf(object);
    if (!kind || !refuseStoreFile(object)) {
        return std::nullopt;
    }
    auto copies = readCopies(m_store, object, *kind);
    if (!copies) {
        return std::unexpected(copies.error());
    }
    const bool wasKnown = m_known.contains(object);
    if (copies->mirror && recordHoldsTags(copies->stored)) {
        m_known.insert(object);
    }
    const auto diagnosis = repair::diagnose(*copies);
    const auto source = diagnosis ? sourceOf(diagnosis->kind, wasKnown) : std::nullopt;
    if (!source) {
        return std::nullopt;
    }
    std::vector<repair::Finding> findings(1);
    findings[0].kind = diagnosis->kind;
    findings[0].path = object;
    findings[0].objectKind = *kind;
    findings[0].detail = diagnosis->detail;
    repair::repairFindings(m_store, findings, {.repair = true});
    const auto& finding = findings[0];
    if (finding.state == repair::FindingState::Failed) {
        return GuardOutcome{object, {}, *source, finding.error};
    }
    if (finding.state != repair::FindingState::Repaired) {
        return std::nullopt;
    }
    // Looked at again under the lock, the object may have been found as it should be: the
    // program that wrote it (a tag clear removing record and line one after the other) was not
    // done yet. Nothing was written then, and nothing is reported.
    auto after = readCopies(m_store, object, *kind);
    if (!after || (after->stored == copies->stored && after->mirror == copies->mirror)) {
        return std::nullopt;
    }
    m_known.insert(object);
    return GuardOutcome{object, tidyRecord(after->stored), *source, std::nullopt};
}

}  // namespace qm::guard
