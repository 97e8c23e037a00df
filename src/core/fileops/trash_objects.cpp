#include "core/fileops/trash_objects.h"

#include "core/platform/folder_lock.h"
#include "core/platform/trash_can.h"
#include "core/store/mirror_file.h"

namespace qm::fileops {

namespace {

namespace fs = std::filesystem;

Result<void> removeLine(FileIo& files, const fs::path& object) {
    MirrorFile mirror(files, object.parent_path());
    if (auto loaded = mirror.load(); !loaded) {
        return loaded;
    }
    mirror.removeLine(object.filename().string());
    return mirror.save();
}

TrashOutcome trashOne(FileIo& files, const fs::path& object) {
    TrashOutcome outcome{object, {}, std::nullopt};
    // The folder stays locked from the rename to the mirror line's removal, so no other program
    // sees the object gone with its line still there, or writes a line for it in between.
    auto lock = lockFolder(object.parent_path());
    if (!lock) {
        outcome.error = lock.error();
        return outcome;
    }
    auto can = trashCanFor(object);
    auto moved = can ? moveIntoTrash(*can, object) : std::unexpected(can.error());
    if (!moved) {
        outcome.error = moved.error();
        return outcome;
    }
    outcome.inTrash = *moved;
    if (auto removed = removeLine(files, object); !removed) {
        outcome.error = removed.error();
    }
    return outcome;
}

}  // namespace

std::vector<TrashOutcome> trashObjects(FileIo& files, const std::vector<fs::path>& objects) {
    std::vector<TrashOutcome> outcomes;
    for (const fs::path& object : objects) {
        // "folder/" names the folder itself.
        outcomes.push_back(trashOne(files, object.has_filename() ? object : object.parent_path()));
    }
    return outcomes;
}

}  // namespace qm::fileops
