/*
 * Applies one record change to each of a run of objects and groups the mirror work by holding
 * folder. apply() first switches folders, which flushes the previous folder. It then reads the old
 * record from the TagStore, lets the transform decide, writes the record and, only if that
 * succeeds, edits the mirror line in the MirrorBatch. Results wait in State::pending until flush()
 * saves that folder's descript.ion, releases the folder lock and hands them to onObject and the
 * sink. finish() must therefore follow the last apply(), or the last folder is neither saved nor
 * reported.
 */
#include "core/store/record_update.h"

#include <optional>

#include "core/platform/folder_lock.h"
#include "core/store/name_tag_grammar.h"
#include "core/store/object_data.h"
#include "core/store/path_routines.h"

namespace qm {

// folder, lock, lockError and pending all belong to the folder entered last.
struct RecordUpdater::State {
    State(TagStore& s, const BatchOptions& o, Sink k)
        : store(s), options(o), sink(std::move(k)), mirrors(s.files()) {}

    struct Pending {
        ObjectResult result;
        // Set when the object's line was changed in the batch, so a failed save is reported only
        // on the objects it concerns.
        bool mirrorTouched = false;
    };

    TagStore& store;
    BatchOptions options;
    Sink sink;
    MirrorBatch mirrors;
    std::optional<std::filesystem::path> folder;
    std::vector<Pending> pending;
    bool releaseSaved = false;
    // Held while the operation works in `folder`, so that no other program changes its records,
    // memos or descript.ion between our read and our write.
    FolderLock lock;
    // Set when the current folder's lock could not be taken; every object applied in that folder
    // then carries this error, and nothing is read or written for it.
    std::optional<Error> lockError;

    void enterFolder(const std::filesystem::path& holder) {
        // Consecutive objects of one folder share one batch; a change of folder flushes first, so
        // pending never mixes folders.
        if (!folder || *folder != holder) {
            flush();
            folder = holder;
            // What was read before the lock was last released may since have changed.
            mirrors.release(holder);
            // Taken after flush() has released the previous folder's lock, so at most one folder
            // lock is held at a time.
            auto taken = lockFolder(holder);
            if (taken) {
                lock = std::move(*taken);
                lockError.reset();
            } else {
                lockError = taken.error();
            }
        }
    }

    void flush() {
        if (!folder) {
            return;
        }
        auto saved = mirrors.save(*folder);
        if (saved && releaseSaved) {
            mirrors.release(*folder);
        }
        // The lock is released whether or not the save succeeded, and results are handed out only
        // afterwards, so carriesData and the callbacks run without it.
        lock.release();
        for (auto& item : pending) {
            if (!saved && item.mirrorTouched) {
                item.result.addError(saved.error());
            }
            // The mark is computed only after the save, so it sees the folder as written; a failed
            // check counts as unmarked.
            if (options.computeMark) {
                auto marked =
                    carriesData(store.streams(), store.files(), item.result.path, item.result.kind);
                item.result.marked = marked.value_or(false);
            }
            if (options.onObject) {
                options.onObject(item.result);
            }
            sink(std::move(item.result));
        }
        // References returned by apply() point into pending and are invalid from here on.
        pending.clear();
    }

    void applyMirror(Pending& item, const RecordUpdate& update) {
        using Mirror = RecordUpdate::Mirror;
        Mirror mirror = update.mirror;
        if (mirror == Mirror::Auto) {
            // A Write update left on Auto sets the line, a Delete removes it, and a Keep leaves it
            // alone.
            mirror = update.action == RecordUpdate::Action::Write    ? Mirror::Set
                     : update.action == RecordUpdate::Action::Delete ? Mirror::Remove
                                                                     : Mirror::Leave;
        }
        ObjectResult& result = item.result;
        // An explicit mirrorText wins; otherwise the line gets the tidy form that applyRecord
        // computed from the newly stored record.
        const std::string& text = update.mirrorText.empty() ? result.tidy : update.mirrorText;
        // A line without tags would only be a stale copy for a later restore to bring back.
        if (mirror == Mirror::Set && !recordHoldsTags(text)) {
            mirror = Mirror::Remove;
        }
        // A default Result<void> holds success, so only a failed setLine or removeLine reaches
        // addError.
        Result<void> changed;
        if (mirror == Mirror::Set) {
            changed = mirrors.setLine(result.path, text);
        } else if (mirror == Mirror::Remove) {
            changed = mirrors.removeLine(result.path);
        } else {
            return;
        }
        if (changed) {
            item.mirrorTouched = true;
        } else {
            result.addError(changed.error());
        }
    }

    void applyRecord(Pending& item, const RecordUpdate& update) {
        ObjectResult& result = item.result;
        // Stays a success for Keep, so a Keep update can still reach applyMirror with an explicit
        // Set or Remove.
        Result<void> written;
        switch (update.action) {
            case RecordUpdate::Action::Keep:
                break;
            case RecordUpdate::Action::Write:
                written = store.writeRecord(result.path, result.kind, update.stored);
                if (written) {
                    result.stored = update.stored;
                }
                break;
            case RecordUpdate::Action::Delete:
                written = store.deleteRecord(result.path, result.kind);
                if (written) {
                    result.stored.clear();
                }
                break;
        }
        if (!written) {
            result.addError(written.error());  // the old record and mirror line stay
            return;
        }
        // A Keep does not clear a flag already set by an earlier step on the same result.
        result.changed = result.changed || update.action != RecordUpdate::Action::Keep;
        result.tidy = tidyRecord(result.stored);
        // The mirror follows the record and is skipped when the record write fails, so
        // descript.ion never shows a record the store refused.
        applyMirror(item, update);
    }
};

RecordUpdater::RecordUpdater(TagStore& store, const BatchOptions& options, Sink sink)
    : m_state(std::make_unique<State>(store, options, std::move(sink))) {}

RecordUpdater::~RecordUpdater() = default;

ObjectResult& RecordUpdater::apply(const std::filesystem::path& object,
                                   const RecordTransform& transform) {
    State& s = *m_state;
    if (s.options.progress) {
        s.options.progress(object);
    }
    // Entering the folder before the push keeps this object out of the previous folder's flush.
    s.enterFolder(holderAndName(object).first);
    s.pending.push_back({resultFor(object), false});
    // This reference stays valid until the next apply() grows pending or a flush() clears it.
    State::Pending& item = s.pending.back();
    ObjectResult& result = item.result;
    // Each early return still leaves the result in pending, so it is reported at the next flush
    // like any other result.
    if (s.lockError) {
        result.addError(*s.lockError);
        return result;
    }
    auto kind = objectKind(object);
    if (!kind) {
        result.addError(kind.error());
        return result;
    }
    result.kind = *kind;
    auto old = s.store.readRecord(object, *kind);
    if (!old) {
        result.addError(old.error());
        return result;
    }
    result.stored = *old;
    result.tidy = tidyRecord(*old);
    // The transform sees the raw stored text, including repeated elements and trailing '+', not
    // the tidy form.
    auto update = transform(object, *kind, *old);
    if (!update) {
        result.addError(update.error());
        return result;
    }
    s.applyRecord(item, *update);
    return result;
}

MirrorBatch& RecordUpdater::mirrors() {
    return m_state->mirrors;
}

void RecordUpdater::noteMirrorChange() {
    if (!m_state->pending.empty()) {
        m_state->pending.back().mirrorTouched = true;
    }
}

void RecordUpdater::releaseSavedFolders(bool release) {
    m_state->releaseSaved = release;
}

void RecordUpdater::finish() {
    m_state->flush();
    // Resetting folder makes a later apply() enter, lock and re-read its folder afresh.
    m_state->folder.reset();
    m_state->lockError.reset();
}

std::vector<ObjectResult> updateRecords(TagStore& store,
                                        const std::vector<std::filesystem::path>& objects,
                                        const RecordTransform& transform,
                                        const BatchOptions& options) {
    std::vector<ObjectResult> results;
    RecordUpdater updater(store, options,
                          [&](ObjectResult&& result) { results.push_back(std::move(result)); });
    for (const auto& object : objects) {
        // Checked before each object; objects already applied are still saved and reported by
        // finish().
        if (stopRequested(options)) {
            break;
        }
        updater.apply(object, transform);
    }
    updater.finish();
    return results;
}

std::vector<ObjectResult> setRecords(TagStore& store,
                                     const std::vector<std::filesystem::path>& objects,
                                     const std::vector<std::string>& tags,
                                     const BatchOptions& options) {
    return updateRecords(
        store, objects,
        [&](const std::filesystem::path&, ObjectKind kind,
            const std::string&) -> Result<RecordUpdate> {
            // The old record is ignored: a file given tags a and b gets '<文件>+a+b', with no
            // trailing '+'.
            return RecordUpdate::write(buildRecord(kindMarker(kind), tags, false));
        },
        options);
}

std::vector<ObjectResult> clearRecords(TagStore& store,
                                       const std::vector<std::filesystem::path>& objects,
                                       const BatchOptions& options) {
    return updateRecords(
        store, objects,
        [](const std::filesystem::path& object, ObjectKind kind,
           const std::string& oldStored) -> Result<RecordUpdate> {
            // A file whose name block still holds tags keeps an empty record: the doctor then
            // knows the record was cleared, not lost, and leaves it so.
            const auto nameTags =
                kind == ObjectKind::File ? readTagBlock(object.filename().string()) : std::nullopt;
            // Only a file whose name block yields tags and whose old record is not empty takes
            // this path; folders, untagged names and empty records are deleted outright.
            if (nameTags && !nameTags->empty() && !oldStored.empty()) {
                RecordUpdate update = RecordUpdate::write("");
                update.mirror = RecordUpdate::Mirror::Remove;
                return update;
            }
            return RecordUpdate::remove();
        },
        options);
}

}  // namespace qm
