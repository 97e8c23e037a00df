// Path routines on native paths ("/" separates elements): the text forms the callers build rows
// and mirror lines from, plus the object kind. Empty file creation and NTFS attribute bits come
// from the platform layer (file_attributes.h), included here for the store's callers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/platform/file_attributes.h"

#include "core/platform/error.h"
#include "core/store/record.h"

namespace qm {

inline constexpr char kSeparator = '/';

// Drops one trailing "/", then keeps everything up to and including the last "/":
// "/a/b/" and "/a/b" give "/a/"; "/a" gives "/"; "/" gives "".
std::string parentFolder(std::string_view path);

// The path itself when it names an existing folder, else everything up to and including the
// last "/".
std::string folderOfPath(std::string_view path);

// The last path element, with or without its extension; empty when the path ends with "/".
std::string fileName(std::string_view path, bool keepExtension = true);

// From the last "." of the last path element, dot included; empty when there is none.
std::string extension(std::string_view path);

// True when the path exists and is a folder (following symbolic links).
bool isFolder(const std::filesystem::path& path);

// File or folder; NotFound with a readable message when the object does not exist.
Result<ObjectKind> objectKind(const std::filesystem::path& object);

// The folder that holds an object and the object's own name, as its mirror line needs them:
// "/a/b/" and "/a/b" give {"/a", "b"}; a relative path is taken from the current folder. The
// root has no holder: {"", ""}.
std::pair<std::filesystem::path, std::string> holderAndName(const std::filesystem::path& object);

}  // namespace qm
