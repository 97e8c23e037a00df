// Changing the records of several objects in one operation, in the order every writer follows
// for each object: the stored record, then the mirror line in the descript.ion of the folder
// that holds it. Each descript.ion is read once per operation, takes the changes of all its
// objects in memory and is written when the operation moves on to another folder and at the
// end, so its final text holds every change. A record the store refuses leaves the object's old
// record and mirror line as they were; the object's result says why.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/error.h"
#include "core/store/mirror_file.h"
#include "core/store/object_result.h"
#include "core/store/record.h"
#include "core/store/tag_store.h"

namespace qm {

// What to do with one object's record.
struct RecordUpdate {
    enum class Action { Keep, Write, Delete };
    enum class Mirror { Auto, Set, Remove, Leave };

    Action action = Action::Keep;
    std::string stored;  // Write: the new stored record
    // Auto: Write sets the line to the tidy record, Delete removes the line, Keep leaves it.
    Mirror mirror = Mirror::Auto;
    std::string mirrorText;  // Set: the record text of the line (the tidy form when empty)

    static RecordUpdate keep() { return {}; }
    static RecordUpdate write(std::string stored) {
        RecordUpdate update;
        update.action = Action::Write;
        update.stored = std::move(stored);
        return update;
    }
    static RecordUpdate remove() {
        RecordUpdate update;
        update.action = Action::Delete;
        return update;
    }
};

// Decides the update of one object from its kind and its old stored record. An error skips the
// object (nothing is written) and becomes its result's error.
using RecordTransform = std::function<Result<RecordUpdate>(
    const std::filesystem::path& object, ObjectKind kind, const std::string& oldStored)>;

std::vector<ObjectResult> updateRecords(TagStore& store,
                                        const std::vector<std::filesystem::path>& objects,
                                        const RecordTransform& transform,
                                        const BatchOptions& options = {});

// Replaces each record by the kind marker and the tags, without a trailing "+".
std::vector<ObjectResult> setRecords(TagStore& store,
                                     const std::vector<std::filesystem::path>& objects,
                                     const std::vector<std::string>& tags,
                                     const BatchOptions& options = {});

// Deletes each record and its mirror line.
std::vector<ObjectResult> clearRecords(TagStore& store,
                                       const std::vector<std::filesystem::path>& objects,
                                       const BatchOptions& options = {});

// The engine under the operations above, for callers that go through objects themselves (a
// folder walk, renames by name tags). Results are held while the operation stays in one folder
// and handed to the sink, complete with any descript.ion failure and the row mark, once that
// folder's descript.ion has been written: when an object of another folder comes, and at finish().
class RecordUpdater {
public:
    using Sink = std::function<void(ObjectResult&&)>;

    RecordUpdater(TagStore& store, const BatchOptions& options, Sink sink);
    ~RecordUpdater();
    RecordUpdater(const RecordUpdater&) = delete;
    RecordUpdater& operator=(const RecordUpdater&) = delete;

    // Reads the old record, asks the transform and applies its update. The returned result may be
    // amended (a rename) until the next call.
    ObjectResult& apply(const std::filesystem::path& object, const RecordTransform& transform);

    // The descript.ion files of this operation, for callers that move lines themselves. A change
    // made here for the current object counts as its mirror change (see noteMirrorChange).
    MirrorBatch& mirrors();
    // Marks the current object as touching its folder's descript.ion, so a failed write of that
    // file is reported on it.
    void noteMirrorChange();

    // Forget each descript.ion once it is written, for walks that never come back to a folder
    // (keeps memory flat on large trees). Off by default: a list of objects may come back.
    void releaseSavedFolders(bool release);

    // Writes the last folder's descript.ion and hands over the remaining results.
    void finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace qm
