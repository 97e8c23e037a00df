// What the doctor reports: one finding per object whose copies of the tags disagree, and for a
// repair what became of it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/stream_store.h"
#include "core/repair/diagnosis.h"
#include "core/walk/directory_reader.h"
#include "core/walk/parallel_walker.h"
#include "core/walk/unreadable_folders.h"

namespace qm::repair {

enum class FindingState {
    Found,     // reported; no repair was asked
    Repaired,  // mended (or found consistent when looked at again under the lock)
    Left,      // a repair was asked but not for this kind (orphan lines without pruning, cleared
               // records, symbolic links)
    Failed,    // the repair was refused; `error` says why and the old data stays
};

struct Finding {
    FindingKind kind = FindingKind::Differ;
    std::filesystem::path path;  // the object; for an orphan line, the name it gives in its folder
    ObjectKind objectKind = ObjectKind::File;
    std::string detail;
    FindingState state = FindingState::Found;
    std::optional<Error> error;
    // An orphan line: the folder whose descript.ion holds it and the name as the line spells it
    // (which may hold "/" or be ".."; the line is still only its own folder's).
    std::filesystem::path holder;
    std::string lineName;
};

struct DoctorOptions {
    bool repair = false;
    bool preferMirror = false;  // differing copies take the mirror line's text
    bool prune = false;         // orphan lines are removed
};

struct DoctorControl {
    std::stop_token stop;                            // ends the run with ErrorCode::Cancelled
    std::function<void(const WalkStats&)> progress;  // walk progress on the calling thread
    DirectoryReader* reader = nullptr;               // nullptr: the real disk
    // nullptr: records are read straight from each volume on the walk's workers; a store given
    // here is used instead (tests make reads fail through it).
    StreamStore* streams = nullptr;
};

struct DoctorReport {
    std::vector<Finding> findings;  // ordered by folder, then name
    // Folders that could not be listed and records the system refused to read: not checked.
    std::vector<UnreadableFolder> unreadable;
    std::uint64_t folders = 0;  // folders read
    std::uint64_t objects = 0;  // files and folders looked at
    bool stopped = false;       // the repair was stopped before every finding was reached

    size_t count(FindingState state) const;
};

}  // namespace qm::repair
