#include "core/repair/diagnosis.h"

#include <algorithm>

#include <fmt/format.h>

namespace qm::repair {

namespace {

std::string shown(std::string_view text) {
    return text.empty() ? std::string("(nothing)") : std::string(text);
}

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
    if (recordHoldsTags(tidy) && copies.nameMirrorable && !holdsLineBreak(tidy)) {
        return Diagnosis{FindingKind::MirrorMissing, "record holds " + tidy};
    }
    if (copies.kind == ObjectKind::File && copies.nameTags && !copies.nameTags->empty()) {
        return Diagnosis{FindingKind::RecordLostNameHolds,
                         "name block holds " + joinTags(*copies.nameTags)};
    }
    return std::nullopt;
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
        case FindingKind::Unreadable:
            return "unreadable";
        case FindingKind::FormsDiffer:
            return "forms-differ";
    }
    return "unknown";
}

std::optional<Diagnosis> diagnose(const ObjectCopies& copies) {
    const bool nameHoldsTags = copies.nameTags && !copies.nameTags->empty();
    if (copies.stored.empty() && !copies.mirror && !nameHoldsTags) {
        return std::nullopt;  // the untagged object: most of every tree
    }
    const std::string tidy = tidyRecord(copies.stored);
    if (!copies.mirror) {
        return withoutLine(copies, tidy);
    }
    const std::string& mirror = *copies.mirror;
    if (tidy == mirror) {
        return std::nullopt;
    }
    if (!recordHoldsTags(tidy) && recordHoldsTags(mirror)) {
        return Diagnosis{FindingKind::RecordLostMirrorHolds, "mirror line holds " + mirror};
    }
    return Diagnosis{FindingKind::Differ, fmt::format("record holds {}; mirror line holds {}",
                                                      shown(tidy), shown(mirror))};
}

std::string recordFromMirror(ObjectKind kind, std::string_view mirror) {
    auto elements = recordElements(mirror);
    if (!elements.empty() && elements.front() == kindMarker(kind)) {
        return std::string(mirror);
    }
    return buildRecord(kindMarker(kind), recordTags(mirror), false);
}

RecordUpdate repairUpdate(const ObjectCopies& copies, FindingKind kind,
                          const RepairChoice& choice) {
    using Mirror = RecordUpdate::Mirror;
    const std::string tidy = tidyRecord(copies.stored);
    RecordUpdate update;
    switch (kind) {
        case FindingKind::RecordLostMirrorHolds:
            update = RecordUpdate::write(recordFromMirror(copies.kind, *copies.mirror));
            // The line already says it; rewriting it would only move it to the end.
            update.mirror =
                tidyRecord(update.stored) == *copies.mirror ? Mirror::Leave : Mirror::Auto;
            return update;
        case FindingKind::RecordLostNameHolds:
            return RecordUpdate::write(buildRecord(kFileMarker, *copies.nameTags, false));
        case FindingKind::Differ:
            if (choice.preferMirror && copies.mirror && recordHoldsTags(*copies.mirror)) {
                update = RecordUpdate::write(recordFromMirror(copies.kind, *copies.mirror));
                update.mirror =
                    tidyRecord(update.stored) == *copies.mirror ? Mirror::Leave : Mirror::Auto;
                return update;
            }
            [[fallthrough]];
        case FindingKind::MirrorMissing:
            update.mirror = recordHoldsTags(tidy) ? Mirror::Set : Mirror::Remove;
            update.mirrorText = tidy;
            return update;
        case FindingKind::OrphanLine:
        case FindingKind::Unreadable:
        case FindingKind::FormsDiffer:
            break;
    }
    return update;
}

}  // namespace qm::repair
