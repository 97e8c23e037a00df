// What a copy must carry: every file and folder below the objects being copied, each with the
// names and values of its streams, read before anything is written.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_stamp.h"
#include "core/platform/stream_store.h"

namespace qm::fileops {

struct TreeEntry {
    std::filesystem::path source;    // full path
    std::filesystem::path relative;  // below the target folder: the object's name first
    enum class Kind { File, Folder, Link } kind = Kind::File;
    std::vector<std::pair<std::string, std::string>> streams;  // name, value
    // Taken before the streams were read: a move deletes the source only while it still matches,
    // so nothing written after the read is lost with it.
    FileStamp stamp;
};

// The object and everything below it, parents before children. A volume without streams reads
// as objects without streams.
Result<std::vector<TreeEntry>> readStreamTree(StreamStore& streams,
                                              const std::filesystem::path& object);

}  // namespace qm::fileops
