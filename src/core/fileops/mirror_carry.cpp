#include "core/fileops/mirror_carry.h"

#include "core/platform/codepage.h"
#include "core/platform/folder_lock.h"
#include "core/store/mirror_file.h"
#include "core/store/store_names.h"

namespace qm::fileops {

namespace {

// The record text of line `number` (1-based) when it is one of ours.
std::optional<std::string> recordOfLine(std::string_view text, size_t number) {
    size_t start = 0;
    for (size_t line = 1; line < number; ++line) {
        start = text.find('\n', start);
        if (start == std::string_view::npos) {
            return std::nullopt;
        }
        ++start;
    }
    std::string_view line = text.substr(start, text.find('\n', start) - start);
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    const size_t marker = line.find(store::kMirrorMarker);
    if (marker == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(line.substr(marker + store::kMirrorMarker.size()));
}

}  // namespace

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
        return stored.error().code == ErrorCode::NotFound ? Result<void>{}
                                                          : std::unexpected(stored.error());
    }
    const std::string text = codepage::decode(*stored);
    const size_t number = findMirrorLine(text, name);
    const auto record = number == 0 ? std::nullopt : recordOfLine(text, number);
    if (!record) {
        return {};
    }
    if (auto added = updateMirrorLine(files, targetFolder, name, *record); !added) {
        return added;
    }
    return mode == TransferMode::Move ? removeMirrorLine(files, sourceFolder, name)
                                      : Result<void>{};
}

}  // namespace qm::fileops
