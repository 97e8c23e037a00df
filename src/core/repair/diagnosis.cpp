/*
 * Compares the tag copies kept for one object: the stored record, its mirror line and, for a file,
 * the tags in its name. It reports which disagreement it finds and what a repair writes. diagnose
 * and withoutLine choose the FindingKind, comparing only tidied forms. checkRestoredTags checks
 * the record that restoredRecord would write, and repairUpdate turns the same kind and
 * RepairChoice into a RecordUpdate. A cleared record, present but holding no tags, gets its tags
 * back only when the choice prefers the mirror; a lost record is restored without that choice.
 */
#include "core/repair/diagnosis.h"

#include <algorithm>

#include <fmt/format.h>

namespace qm::repair {

namespace {

// An empty side prints as "(nothing)", so a Differ message never shows a blank value.
std::string shown(std::string_view text) {
    return text.empty() ? std::string("(nothing)") : std::string(text);
}

// For example, {"a","b","c"} gives "a+b+c", and an empty list gives "".
std::string joinTags(const std::vector<std::string>& tags) {
    std::string joined;
    for (const auto& tag : tags) {
        joined.append(joined.empty() ? "" : "+").append(tag);
    }
    return joined;
}

// Asked of every name in the tree: one pass, where find_first_of searches its set per byte.
bool holdsLineBreak(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

std::optional<Diagnosis> withoutLine(const ObjectCopies& copies, const std::string& tidy) {
    // A missing mirror line is reported only when the record has tags and could be mirrored at
    // all. That rules out an object whose name can hold no mirror line and a record text holding
    // CR or LF.
    if (recordHoldsTags(tidy) && copies.nameMirrorable && !holdsLineBreak(tidy)) {
        return Diagnosis{FindingKind::MirrorMissing, "record holds " + tidy};
    }
    // Only a file's name carries tags. When the name has tags and the record has none, the record
    // counts as cleared if it is present and lost if it is not.
    if (copies.kind == ObjectKind::File && copies.nameTags && !copies.nameTags->empty() &&
        !recordHoldsTags(tidy)) {
        const std::string names = "name block holds " + joinTags(*copies.nameTags);
        if (copies.recordPresent) {
            return Diagnosis{FindingKind::RecordClearedNameHolds, "record cleared; " + names};
        }
        return Diagnosis{FindingKind::RecordLostNameHolds, names};
    }
    return std::nullopt;
}

// The record text a repair of `kind` writes into the record; nullopt when it writes none.
std::optional<std::string> restoredRecord(const ObjectCopies& copies, FindingKind kind,
                                          const RepairChoice& choice) {
    // The branches match repairUpdate case for case, so the text that is checked is the text that
    // gets written.
    switch (kind) {
        case FindingKind::RecordLostMirrorHolds:
            // The mirror is dereferenced without a test, since diagnose reports this kind only
            // when a mirror line exists.
            return recordFromMirror(copies.kind, *copies.mirror);
        case FindingKind::RecordClearedMirrorHolds:
        case FindingKind::Differ:
            if (choice.preferMirror && copies.mirror && recordHoldsTags(*copies.mirror)) {
                return recordFromMirror(copies.kind, *copies.mirror);
            }
            return std::nullopt;
        case FindingKind::RecordLostNameHolds:
            return buildRecord(kFileMarker, *copies.nameTags, false);
        case FindingKind::RecordClearedNameHolds:
            return choice.preferMirror ? std::optional<std::string>(
                                             buildRecord(kFileMarker, *copies.nameTags, false))
                                       : std::nullopt;
        default:
            return std::nullopt;
    }
}

RecordUpdate fromMirror(const ObjectCopies& copies) {
    RecordUpdate update = RecordUpdate::write(recordFromMirror(copies.kind, *copies.mirror));
    // The line already says it; rewriting it would only move it to the end.
    update.mirror = tidyRecord(update.stored) == tidyRecord(*copies.mirror)
                        ? RecordUpdate::Mirror::Leave
                        : RecordUpdate::Mirror::Auto;
    return update;
}

}  // namespace

bool nameMirrorable(std::string_view name) {
    return !holdsLineBreak(name);
}

std::string_view findingName(FindingKind kind) {
    switch (kind) {
        case FindingKind::RecordLostMirrorHolds:
            return "record-lost-mirror-holds";
        case FindingKind::RecordLostNameHolds:
            return "record-lost-name-holds";
        case FindingKind::MirrorMissing:
            return "mirror-missing";
        case FindingKind::Differ:
            return "differ";
        case FindingKind::OrphanLine:
            return "orphan-line";
        case FindingKind::RecordClearedMirrorHolds:
            return "record-cleared-mirror-holds";
        case FindingKind::RecordClearedNameHolds:
            return "record-cleared-name-holds";
        case FindingKind::SymbolicLink:
            return "symbolic-link";
        case FindingKind::Unreadable:
            return "unreadable";
        case FindingKind::FormsDiffer:
            return "forms-differ";
    }
    return "unknown";
}

std::optional<Diagnosis> diagnose(const ObjectCopies& copies) {
    const bool nameHoldsTags = copies.nameTags && !copies.nameTags->empty();
    // An object with no stored record, no mirror line and no name tags has nothing to compare.
    if (copies.stored.empty() && !copies.mirror && !nameHoldsTags) {
        return std::nullopt;  // the untagged object: most of every tree
    }
    const std::string tidy = tidyRecord(copies.stored);
    if (!copies.mirror) {
        return withoutLine(copies, tidy);
    }
    // Lines other writers left untidy ("+" at the end, a tag twice) say the same as their tidy
    // form: only the tidy forms are compared.
    const std::string mirror = tidyRecord(*copies.mirror);
    if (tidy == mirror) {
        return std::nullopt;
    }
    // The record has no tags but the mirror line does, so the tags survive only in the mirror. Any
    // other mismatch, such as both sides holding different tags, is Differ.
    if (!recordHoldsTags(tidy) && recordHoldsTags(mirror)) {
        if (copies.recordPresent) {
            return Diagnosis{FindingKind::RecordClearedMirrorHolds,
                             "record cleared; mirror line holds " + mirror};
        }
        return Diagnosis{FindingKind::RecordLostMirrorHolds, "mirror line holds " + mirror};
    }
    return Diagnosis{FindingKind::Differ, fmt::format("record holds {}; mirror line holds {}",
                                                      shown(tidy), shown(mirror))};
}

// A mirror that already starts with this kind's marker is kept word for word; otherwise the record
// is rebuilt with the marker for `kind` and the mirror's tags.
std::string recordFromMirror(ObjectKind kind, std::string_view mirror) {
    auto elements = recordElements(mirror);
    if (!elements.empty() && elements.front() == kindMarker(kind)) {
        return std::string(mirror);
    }
    return buildRecord(kindMarker(kind), recordTags(mirror), false);
}

// These are the two kinds where restoring the tags depends on RepairChoice::preferMirror.
bool isClearedRecord(FindingKind kind) {
    return kind == FindingKind::RecordClearedMirrorHolds ||
           kind == FindingKind::RecordClearedNameHolds;
}

Result<void> checkRestoredTags(const ObjectCopies& copies, FindingKind kind,
                               const RepairChoice& choice) {
    const auto record = restoredRecord(copies, kind, choice);
    // When the repair writes no record, there is nothing to check.
    if (!record) {
        return {};
    }
    // The kind marker is the only element that is no tag; every other goes through the checks
    // of a typed tag, control characters and brackets included.
    const auto elements = recordElements(*record);
    for (size_t i = 1; i < elements.size(); ++i) {
        // Empty elements and any further kind marker are not checked as tags.
        if (elements[i].empty() || isKindMarker(elements[i])) {
            continue;
        }
        if (auto checked = checkTypedTag(elements[i]); !checked) {
            return std::unexpected(
                Error{checked.error().code, "not restored: " + checked.error().message, ""});
        }
    }
    // The control-character check covers the whole record, the kind marker included.
    if (hasControlCharacter(*record)) {
        return fail(ErrorCode::InvalidArgument,
                    "not restored: a tag cannot hold a line break, a tab or another control "
                    "character");
    }
    return {};
}

RecordUpdate repairUpdate(const ObjectCopies& copies, FindingKind kind,
                          const RepairChoice& choice) {
    using Mirror = RecordUpdate::Mirror;
    // The tidy record is used only by the Differ and MirrorMissing branches.
    const std::string tidy = tidyRecord(copies.stored);
    RecordUpdate update;
    switch (kind) {
        case FindingKind::RecordLostMirrorHolds:
            return fromMirror(copies);
        case FindingKind::RecordLostNameHolds:
            return RecordUpdate::write(buildRecord(kFileMarker, *copies.nameTags, false));
        case FindingKind::RecordClearedMirrorHolds:
            // Cleared by the user: only a repair that prefers the mirror brings the tags back.
            return choice.preferMirror ? fromMirror(copies) : RecordUpdate::keep();
        case FindingKind::RecordClearedNameHolds:
            return choice.preferMirror
                       ? RecordUpdate::write(buildRecord(kFileMarker, *copies.nameTags, false))
                       : RecordUpdate::keep();
        case FindingKind::Differ:
            // This is the same condition restoredRecord uses, so the check and the write agree on
            // when the mirror wins.
            if (choice.preferMirror && copies.mirror && recordHoldsTags(*copies.mirror)) {
                return fromMirror(copies);
            }
            // Otherwise the record stays as it is and the mirror line is made to follow it.
            [[fallthrough]];
        case FindingKind::MirrorMissing:
            // The mirror line is set to the tidy record, or removed when the record holds no tags;
            // for example, an empty record gives Remove.
            update.mirror = recordHoldsTags(tidy) ? Mirror::Set : Mirror::Remove;
            update.mirrorText = tidy;
            return update;
        // For these kinds no change is built here, and the update stays as default-constructed.
        case FindingKind::OrphanLine:
        case FindingKind::SymbolicLink:
        case FindingKind::Unreadable:
        case FindingKind::FormsDiffer:
            break;
    }
    return update;
}

}  // namespace qm::repair
