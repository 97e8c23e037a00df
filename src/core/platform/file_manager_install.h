// Puts the file-manager entries of file_manager_entries.h and thunar_actions.h on disk for the
// current user. A file that already holds the right bytes and mode is not touched; our files
// that are no longer wanted (an earlier version's names) are removed; a user's own files, and a
// Thunar actions file of an unexpected shape, are left alone. A Thunar actions file that is a
// link is edited where it points, so the link stays.
#pragma once

#include <filesystem>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_manager_entries.h"

namespace qm {

struct IntegrationOutcome {
    std::vector<std::filesystem::path> written;
    std::vector<std::filesystem::path> unchanged;
    std::vector<std::filesystem::path> removed;
    std::vector<std::filesystem::path> leftAlone;  // not ours to change
    std::vector<Error> errors;
};

IntegrationOutcome installFileManagerEntries(const std::filesystem::path& program,
                                             const IntegrationFolders& folders);

// Removes every entry file of ours (it opens with our header, or it is exactly what the previous
// release wrote for `program`) and our two Thunar actions; the user's files and actions stay as
// they are.
IntegrationOutcome uninstallFileManagerEntries(const std::filesystem::path& program,
                                               const IntegrationFolders& folders);

}  // namespace qm
