// The desktop's shared trash, laid out so that file managers list and restore what we put there:
// the home trash ($XDG_DATA_HOME/Trash) for objects on the home trash's volume, else the volume's
// own trash ($topdir/.Trash/$uid when .Trash is a sticky folder and no link, else
// $topdir/.Trash-$uid).
// An object only ever moves by a rename within its volume, so its streams go with it; the trash
// folders are created private to the user (0700), never through a link and never relative to the
// working folder.
#pragma once

#include <filesystem>

#include "core/platform/error.h"

namespace qm {

struct TrashCan {
    std::filesystem::path files;  // …/files: the trashed objects
    std::filesystem::path info;   // …/info: one NAME.trashinfo per object
    // The volume's top folder, which the info file's path is relative to; empty for the home
    // trash, whose info files hold absolute paths.
    std::filesystem::path topFolder;
};

// The trash that takes `object` (an absolute path) without leaving its volume, created when
// missing. The home trash's folder comes from XDG_DATA_HOME, else HOME.
Result<TrashCan> trashCanFor(const std::filesystem::path& object);

// Writes info/NAME.trashinfo (created exclusively, so no two programs pick one name) and renames
// the object to files/NAME; NAME is the object's name, numbered when taken. The info file is
// removed again when the rename fails. Returns the object's path in the trash.
Result<std::filesystem::path> moveIntoTrash(const TrashCan& can,
                                            const std::filesystem::path& object);

}  // namespace qm
