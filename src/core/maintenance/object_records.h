// Reading and writing the stored records the whole-disk jobs rewrite: a file's streamtag stream
// and a folder's desktop.ini value. A record that cannot be read counts as no record.
#pragma once

#include <filesystem>
#include <string>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"

namespace qm::maintenance {

inline constexpr const char* kTagStream = "streamtag";
inline constexpr const char* kMemoStream = "streammemo";

// The stream's stored bytes, empty when it is missing or cannot be read.
std::string readStoredStream(StreamStore& streams, const std::filesystem::path& file,
                             const char* stream);
// The file's record as text (UTF-8).
std::string readFileRecordOrEmpty(StreamStore& streams, const std::filesystem::path& file);
Result<void> writeFileRecord(StreamStore& streams, const std::filesystem::path& file,
                             const std::string& record);

struct FolderValues {
    std::string tag;
    std::string memo;
};
FolderValues readFolderValues(FileIo& files, const std::filesystem::path& folder);
Result<void> writeFolderRecord(FileIo& files, const std::filesystem::path& folder,
                               const std::string& record);

}  // namespace qm::maintenance
