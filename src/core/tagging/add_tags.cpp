#include "core/tagging/add_tags.h"

#include "core/tagging/tagging_run.h"

namespace qm {

std::string addedRowText(const AddContext& context, ObjectKind kind, std::string_view stored) {
    const bool keepsRepeats = context.list == ShownList::SearchResults &&
                              kind == ObjectKind::File && context.source != AddSource::ManualEntry;
    if (!keepsRepeats) {
        return tidyRecord(stored);
    }
    std::string text(stored);
    while (!text.empty() && text.back() == '+') {
        text.pop_back();
    }
    return text;
}

Guarded<std::vector<TaggingResult>> addTags(TagStore& store,
                                            const std::vector<std::filesystem::path>& objects,
                                            const std::vector<std::string>& tags,
                                            const AddContext& context,
                                            const BatchOptions& options) {
    if (tags.empty()) {
        return refuse(Refusal::Reason::NoCheckedTag);
    }
    if (auto kind = selectionKind(objects); !kind) {
        return std::unexpected(kind.error());
    }
    auto transform = [&tags](const std::filesystem::path&, ObjectKind kind,
                             const std::string& old) -> Result<RecordUpdate> {
        return RecordUpdate::write(mergeRecord(buildRecord(kindMarker(kind), tags, true), old));
    };
    RowCompleter tidyRow = completeRow(store, options, MarkRule::Data);
    return runOnObjects(store, objects, transform, options,
                        [&tidyRow, &context](TaggingResult& result) {
                            tidyRow(result);
                            result.rowText = addedRowText(context, result.kind, result.stored);
                        });
}

Guarded<void> checkManualTag(std::string_view text) {
    if (text.find('+') != std::string_view::npos) {
        return refuse(Refusal::Reason::PlusInTag);
    }
    if (text.find_first_of("[]") != std::string_view::npos) {
        return refuse(Refusal::Reason::BracketInTag);
    }
    if (text.empty()) {
        return refuse(Refusal::Reason::EmptyTag);
    }
    if (hasControlCharacter(text)) {
        return refuse(Refusal::Reason::ControlInTag);
    }
    return {};
}

}  // namespace qm
