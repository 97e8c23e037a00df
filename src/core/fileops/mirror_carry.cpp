/*
 * Carries one object's mirror line from the source folder's mirror file to the target folder's,
 * and for a move also removes it from the source, with both folders locked for the whole exchange.
 */
#include "core/fileops/mirror_carry.h"

#include "core/platform/codepage.h"
#include "core/platform/folder_lock.h"
#include "core/store/mirror_file.h"
#include "core/store/store_names.h"

namespace qm::fileops {

Result<void> carryMirrorLine(FileIo& files, const std::filesystem::path& source,
                             const std::filesystem::path& targetFolder, TransferMode mode) {
    const std::filesystem::path sourceFolder = source.parent_path();
    const std::string name = source.filename().string();
    // Both folders stay locked from the read of the line to the last write, so no other
    // program's change to either descript.ion is lost in between.
    auto sourceLock = lockFolder(sourceFolder);
    if (!sourceLock) {
        return std::unexpected(sourceLock.error());
    }
    auto targetLock = lockFolder(targetFolder);
    if (!targetLock) {
        return std::unexpected(targetLock.error());
    }
    auto stored = files.readFile(sourceFolder / store::kMirrorFile);
    if (!stored) {
        // A source folder without a mirror file has nothing to carry, so this is success; any
        // other read error is returned.
        return stored.error().code == ErrorCode::NotFound ? Result<void>{}
                                                          : std::unexpected(stored.error());
    }
    const std::string text = codepage::decode(*stored);
    const auto record = mirrorRecordIn(text, name);
    // The source has no line for this name, so nothing is written.
    if (!record) {
        return {};
    }
    // The target is written before the source line is removed, so a failure part-way leaves the
    // line in the source rather than in neither folder.
    if (auto added = updateMirrorLine(files, targetFolder, name, *record); !added) {
        return added;
    }
    return mode == TransferMode::Move ? removeMirrorLine(files, sourceFolder, name)
                                      : Result<void>{};
}

}  // namespace qm::fileops
