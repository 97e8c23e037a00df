// The rules of the doctor for one object: which of its copies of the tags disagree (the record,
// the mirror line in its folder's descript.ion, a file's name block) and what a repair writes.
// Pure: the walk and the repair feed it what they read, the repair again under the folder's lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/record.h"
#include "core/store/record_update.h"

namespace qm::repair {

enum class FindingKind {
    RecordLostMirrorHolds,  // no record at all, the mirror line holds tags
    RecordLostNameHolds,    // no record nor a mirror line, the name block holds tags
    MirrorMissing,          // the record holds tags, the folder has no mirror line for them
    Differ,                 // record and mirror line both there, with different texts
    OrphanLine,             // a mirror line whose object no longer exists, or that names a path
    // The record is there but holds no tags (the user cleared it), while the mirror line or the
    // name block still holds some: left as it is unless the mirror is preferred.
    RecordClearedMirrorHolds,
    RecordClearedNameHolds,
    SymbolicLink,  // a symbolic link with a mirror line or a name block: never followed
    // Found by the walk, never repaired: nothing else is said of such an object.
    Unreadable,   // the record exists but cannot be read; the finding's error says why
    FormsDiffer,  // the record is kept in the plain and in Samba's form, with different values
};

// "record-lost-mirror-holds", "record-lost-name-holds", "mirror-missing", "differ",
// "orphan-line", "record-cleared-mirror-holds", "record-cleared-name-holds", "symbolic-link",
// "unreadable", "forms-differ": what the command line prints.
std::string_view findingName(FindingKind kind);

// What was read of one object (UTF-8).
struct ObjectCopies {
    ObjectKind kind = ObjectKind::File;
    std::string stored;                 // the stored record; empty when missing
    std::optional<std::string> mirror;  // the record text of its mirror line, when it has one
    std::optional<std::vector<std::string>> nameTags;  // a file's name block, when it has one
    // False for a name holding a line break: descript.ion cannot hold its line, so a missing
    // line is no finding (nothing could mend it).
    bool nameMirrorable = true;
    // Whether the record exists even though it holds no tags (a 0-byte stream, a desktop.ini key
    // without tags): such a record was cleared, not lost. Only asked of records without tags.
    bool recordPresent = false;
};

// Whether descript.ion can hold a line for the object `name`.
bool nameMirrorable(std::string_view name);

struct RepairChoice {
    bool preferMirror = false;  // a differing pair (or a cleared record) takes the line's text
};

struct Diagnosis {
    FindingKind kind;
    std::string detail;  // for the user: what each copy holds
};

// nullopt when the copies agree (or the object carries no tags anywhere).
std::optional<Diagnosis> diagnose(const ObjectCopies& copies);

// Whether the finding is a record the user cleared while another copy still holds tags.
bool isClearedRecord(FindingKind kind);

// The tags a repair of this kind would write into the record must pass the checks every typed
// tag passes; the error names the first that does not.
Result<void> checkRestoredTags(const ObjectCopies& copies, FindingKind kind,
                               const RepairChoice& choice);

// The update that mends a diagnosed object. A differing pair keeps the record (the stream is
// the authority) unless the mirror is preferred and its line holds tags: a line without tags
// never deletes a record.
RecordUpdate repairUpdate(const ObjectCopies& copies, FindingKind kind, const RepairChoice& choice);

// The record a mirror line's text gives back: the text itself when it starts with the object's
// kind marker, else the kind marker followed by the line's tags.
std::string recordFromMirror(ObjectKind kind, std::string_view mirror);

}  // namespace qm::repair
