// The temporaries the program writes beside a file it replaces: ".NAME.<16 hex digits>.tmp" in
// the file's own folder, created afresh (never opened when something, a planted link included,
// already has the name) and renamed over NAME once complete. The one place that knows the name,
// so that walkers, clean-ups and writers agree on what is ours.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

// A new random temporary name for `file`, in the same folder.
std::filesystem::path temporarySiblingPath(const std::filesystem::path& file);

// True when `entry` (a name within a folder) is a temporary of a file named `fileName`.
bool isTemporaryOf(std::string_view entry, std::string_view fileName);

// True when `entry` is a temporary of any file: a leftover of a write that was killed, never a
// user's object.
bool isStoreTemporary(std::string_view entry);

struct TemporarySibling {
    int fd = -1;
    std::filesystem::path path;
};

// Creates a temporary for `file` with O_CREAT|O_EXCL|O_NOFOLLOW and `mode`; errors name `file`.
Result<TemporarySibling> createTemporarySibling(const std::filesystem::path& file, mode_t mode);

}  // namespace qm
