// The engine under the tagging operations: the store's record updater, with each object's result
// completed (row text, row mark) by the operation's own rules before the caller sees it. Each
// descript.ion is read once per run of objects in its folder, whatever the number of objects.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/store/record_update.h"
#include "core/tagging/tagging_result.h"

namespace qm {

// How an operation decides whether a row keeps its mark once the object's record is settled. An
// object that still holds tags is always marked; without tags the rules differ by command.
enum class MarkRule {
    Data,        // a memo or an attachment keeps the mark
    Memo,        // only a memo keeps it (attachments are not looked at)
    RecordOnly,  // nothing else keeps it (folder rows whose tags were removed)
};

// Completes a result whose stored record is final (new, or old after a failure).
using RowCompleter = std::function<void(TaggingResult&)>;

// The usual completion: the tidy form as row text, the mark by `rule` (when the options ask for
// marks).
RowCompleter completeRow(TagStore& store, const BatchOptions& options, MarkRule rule);
// The same, with the rule chosen per object kind.
RowCompleter completeRow(TagStore& store, const BatchOptions& options,
                         std::function<MarkRule(ObjectKind)> ruleOf);

class TaggingRun {
public:
    using Sink = std::function<void(TaggingResult&&)>;

    TaggingRun(TagStore& store, const BatchOptions& options, RowCompleter complete, Sink sink);

    // Updates one object (progress is reported first); its result reaches the sink once its
    // folder's descript.ion is written.
    void apply(const std::filesystem::path& object, const RecordTransform& transform);
    // Walks never come back to a folder: forget each descript.ion once it is written.
    void releaseSavedFolders() { m_updater.releaseSavedFolders(true); }
    void finish() { m_updater.finish(); }

private:
    RecordUpdater m_updater;
};

// Applies the transform to each object in order, stopping between objects on request.
std::vector<TaggingResult> runOnObjects(TagStore& store,
                                        const std::vector<std::filesystem::path>& objects,
                                        const RecordTransform& transform,
                                        const BatchOptions& options, const RowCompleter& complete);

}  // namespace qm
