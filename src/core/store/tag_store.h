// Where a tag record lives: a file's record is the whole `streamtag` stream of the file, a
// folder's is the key 标签内容 of section 文件夹标签 in the folder's desktop.ini. Texts in and out
// are UTF-8; what reaches the disk is GBK. A missing stream or key reads as an empty record; a
// missing object, an unreadable store or a refused write is an error, and a refused write leaves
// the old record in place.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/store/record.h"

namespace qm {

class TagStore {
public:
    TagStore(StreamStore& streams, FileIo& files) : m_streams(streams), m_files(files) {}

    Result<std::string> readFileRecord(const std::filesystem::path& file);
    Result<void> writeFileRecord(const std::filesystem::path& file, std::string_view record);
    Result<void> deleteFileRecord(const std::filesystem::path& file);

    Result<std::string> readFolderRecord(const std::filesystem::path& folder);
    Result<void> writeFolderRecord(const std::filesystem::path& folder, std::string_view record);
    Result<void> deleteFolderRecord(const std::filesystem::path& folder);

    // The operation for the object's kind.
    Result<std::string> readRecord(const std::filesystem::path& object, ObjectKind kind);
    Result<void> writeRecord(const std::filesystem::path& object, ObjectKind kind,
                             std::string_view record);
    Result<void> deleteRecord(const std::filesystem::path& object, ObjectKind kind);

    StreamStore& streams() { return m_streams; }
    FileIo& files() { return m_files; }

private:
    StreamStore& m_streams;
    FileIo& m_files;
};

// The desktop.ini of a folder.
std::filesystem::path desktopIniOf(const std::filesystem::path& folder);

// Reads a whole stream as stored text: NotFound becomes an empty text when the object exists,
// and a volume without streams reads as empty; other failures stay errors.
Result<std::string> readStreamText(StreamStore& streams, const std::filesystem::path& object,
                                   std::string_view stream);

// Refuses desktop.ini and descript.ion (in any case) as objects: they hold the folder's own data
// and are rewritten as a whole, so anything stored on them would be lost at the next write.
Result<void> refuseStoreFile(const std::filesystem::path& object);

// Checks that `object` is an existing object of `kind`, with a readable error otherwise.
Result<void> requireKind(const std::filesystem::path& object, ObjectKind kind);

}  // namespace qm
