#include "core/tagging/tagging_run.h"

#include "core/store/attachments.h"
#include "core/store/memo.h"

namespace qm {

namespace {

// The record updater computes no marks and calls nobody back: the run does both once the
// result is complete.
BatchOptions updaterOptions(const BatchOptions& options) {
    BatchOptions inner;
    inner.stop = options.stop;
    inner.progress = options.progress;
    inner.computeMark = false;
    return inner;
}

bool markOf(TagStore& store, const ObjectResult& result, MarkRule rule) {
    if (recordHoldsTags(result.stored)) {
        return true;
    }
    if (rule == MarkRule::RecordOnly) {
        return false;
    }
    MemoStore memos(store.streams(), store.files());
    auto memo = memos.readStoredMemo(result.path, result.kind);
    if (memo && !memo->empty()) {
        return true;
    }
    if (rule == MarkRule::Memo || result.kind == ObjectKind::Folder) {
        return false;
    }
    return AttachmentStore(store.streams(), store.files())
        .hasAttachments(result.path)
        .value_or(false);
}

}  // namespace

RowCompleter completeRow(TagStore& store, const BatchOptions& options, MarkRule rule) {
    return completeRow(store, options, [rule](ObjectKind) { return rule; });
}

RowCompleter completeRow(TagStore& store, const BatchOptions& options,
                         std::function<MarkRule(ObjectKind)> ruleOf) {
    const bool computeMark = options.computeMark;
    return [&store, computeMark, ruleOf = std::move(ruleOf)](TaggingResult& result) {
        result.rowText = result.tidy;
        result.marked = computeMark && markOf(store, result, ruleOf(result.kind));
    };
}

TaggingRun::TaggingRun(TagStore& store, const BatchOptions& options, RowCompleter complete,
                       Sink sink)
    : m_updater(store, updaterOptions(options),
                [complete = std::move(complete), sink = std::move(sink),
                 onObject = options.onObject](ObjectResult&& done) {
                    TaggingResult result;
                    static_cast<ObjectResult&>(result) = std::move(done);
                    complete(result);
                    if (onObject) {
                        onObject(result);
                    }
                    sink(std::move(result));
                }) {}

void TaggingRun::apply(const std::filesystem::path& object, const RecordTransform& transform) {
    m_updater.apply(object, transform);
}

std::vector<TaggingResult> runOnObjects(TagStore& store,
                                        const std::vector<std::filesystem::path>& objects,
                                        const RecordTransform& transform,
                                        const BatchOptions& options, const RowCompleter& complete) {
    std::vector<TaggingResult> results;
    TaggingRun run(store, options, complete,
                   [&results](TaggingResult&& result) { results.push_back(std::move(result)); });
    for (const auto& object : objects) {
        if (stopRequested(options)) {
            break;
        }
        run.apply(object, transform);
    }
    run.finish();
    return results;
}

}  // namespace qm
