// What a file carries besides its bytes: owner, mode, NTFS attributes (Hidden, System...), extended
// attributes and named streams. A file replaced through a new file and a rename loses all of it
// unless it is carried over first; Windows, for one, ignores a desktop.ini that is no longer
// Hidden+System.
#pragma once

#include <filesystem>

#include "core/platform/error.h"

namespace qm {

// Copies the metadata of regular file `from` onto `to`, the new file about to replace it. Nothing
// to do when `from` does not exist or is not a regular file. Owner and security attributes are
// kept where the system allows; a stream or NTFS attribute that cannot be carried is an error,
// since the replace would lose it.
Result<void> carryFileMetadata(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the temporary siblings (".NAME.<16 hex digits>.tmp") an interrupted replace of `file`
// left behind.
void removeLeftoverTemporaries(const std::filesystem::path& file);

}  // namespace qm
