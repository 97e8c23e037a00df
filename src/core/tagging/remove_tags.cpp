#include "core/tagging/remove_tags.h"

#include "core/tagging/tagging_run.h"

namespace qm {

namespace {

MarkRule removalMark(ShownList list, ObjectKind kind) {
    if (kind == ObjectKind::Folder) {
        return MarkRule::RecordOnly;
    }
    return list == ShownList::FileList ? MarkRule::Data : MarkRule::Memo;
}

// The record that removing one tag leaves, written whole.
RecordUpdate recordWithout(ObjectKind kind, const std::string& old, std::string_view tag) {
    std::string left = withoutElement(old, tag);
    if (!recordHoldsTags(left)) {
        left.clear();
    } else if (kind == ObjectKind::Folder) {
        left = tidyRecord(left);
    }
    if (left == old) {
        return RecordUpdate::keep();
    }
    RecordUpdate update = RecordUpdate::write(left);
    if (left.empty()) {
        update.mirror = RecordUpdate::Mirror::Remove;
    }
    return update;
}

}  // namespace

Guarded<std::vector<TaggingResult>> removeAllTags(TagStore& store,
                                                  const std::vector<std::filesystem::path>& objects,
                                                  ShownList list, const BatchOptions& options) {
    if (auto kind = selectionKind(objects); !kind) {
        return std::unexpected(kind.error());
    }
    auto transform = [](const std::filesystem::path&, ObjectKind,
                        const std::string&) -> Result<RecordUpdate> {
        return RecordUpdate::remove();
    };
    return runOnObjects(
        store, objects, transform, options,
        completeRow(store, options, [list](ObjectKind kind) { return removalMark(list, kind); }));
}

std::string withoutElement(std::string_view stored, std::string_view tag) {
    std::string left;
    bool first = true;
    for (size_t start = 0;;) {
        const size_t plus = stored.find('+', start);
        const std::string_view element = stored.substr(start, plus - start);
        if (element != tag) {
            if (!first) {
                left += '+';
            }
            left += element;
            first = false;
        }
        if (plus == std::string_view::npos) {
            return left;
        }
        start = plus + 1;
    }
}

Guarded<std::vector<TaggingResult>> removeTag(TagStore& store,
                                              const std::vector<std::filesystem::path>& objects,
                                              std::string_view tag, const BatchOptions& options) {
    if (isKindMarker(tag)) {
        return refuse(Refusal::Reason::KindMarker);
    }
    auto transform = [tag](const std::filesystem::path&, ObjectKind kind,
                           const std::string& old) -> Result<RecordUpdate> {
        return recordWithout(kind, old, tag);
    };
    return runOnObjects(
        store, objects, transform, options, completeRow(store, options, [](ObjectKind kind) {
            return kind == ObjectKind::Folder ? MarkRule::RecordOnly : MarkRule::Memo;
        }));
}

}  // namespace qm
