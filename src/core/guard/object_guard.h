// What the guard does for one object that another program just wrote: a record that is missing
// while its mirror line or name block still holds tags comes back, and a record changed through
// its stream gets its mirror line brought in line, both through the doctor's repair (under the
// folder lock, links never followed, restored tags checked, a record the user cleared left as it
// is). An object whose folder has no line for it and whose record the guard never saw is none of
// its business: a file moved in from elsewhere keeps whatever it brought.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/platform/error.h"
#include "core/store/tag_store.h"

namespace qm::guard {

struct GuardOutcome {
    std::filesystem::path object;
    std::string record;  // the tidy record now stored
    // "mirror" or "name block" (the record came back from it), or "record" (the mirror line was
    // written from the record); "unknown" when the last try could not even read the object, so
    // that where its tags would come from is not known.
    std::string source;
    std::optional<Error> error;  // the repair was refused; the object keeps its old data
};

class ObjectGuard {
public:
    explicit ObjectGuard(TagStore& store) : m_store(store) {}

    // Looks at the object now; nullopt when nothing was to be done, an error when its copies
    // could not be read (nothing is known of it then, least of all that it was lost).
    Result<std::optional<GuardOutcome>> check(const std::filesystem::path& object);

    // Objects whose record the guard has seen beside a mirror line: a later change of their
    // record is mirrored even where their line has gone.
    bool known(const std::filesystem::path& object) const { return m_known.contains(object); }

private:
    TagStore& m_store;
    std::set<std::filesystem::path> m_known;
};

}  // namespace qm::guard
