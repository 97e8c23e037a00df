// The one object Quillpeek shows, and every change it makes to it through the tag store. The
// kind is decided once, from the path's attributes when the object is opened. Texts are UTF-8
// as the store returns them, so bytes that do not decode travel through unchanged.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/store/record.h"

namespace qm::peek {

// A change whose record was written; `mirror` holds the error when the mirror line could not be
// brought up to date afterwards.
struct RecordChange {
    std::string stored;
    std::optional<Error> mirror;
};

class PeekObject {
public:
    // A path that is not a folder by its attributes is a file only when it exists; anything
    // else (a folder, a missing path) is a folder, as Explorer's start would have it.
    PeekObject(StreamStore& streams, FileIo& files, std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }
    ObjectKind kind() const { return m_kind; }
    std::string name() const;

    // The elements to list: the tidy elements of the stored record, kind marker first.
    Result<std::vector<std::string>> elements();
    // The memo as its writer typed it: a file's memo stream; a folder's memo key with its
    // line-break escapes turned back into line breaks.
    Result<std::string> memo();

    Result<RecordChange> addQuickTag(const std::string& tag);
    Result<RecordChange> deleteTag(const std::string& tag);
    // Renames the file by `listed` (the listed elements in order, "<文件>" and empty ones
    // skipped); the path follows. Returns the new path. `mirror` failures are reported in it.
    Result<std::filesystem::path> renameByTags(const std::vector<std::string>& listed,
                                               std::optional<Error>& mirror);
    // False when nothing was to be saved (an empty folder memo).
    Result<bool> saveMemo(const std::string& memo);

private:
    // The new stored record from the old one.
    using RecordEdit = std::function<Result<std::string>(const std::string& stored)>;
    Result<RecordChange> change(const RecordEdit& edit);

    StreamStore& m_streams;
    FileIo& m_files;
    std::filesystem::path m_path;
    ObjectKind m_kind;
};

// The path as an object path: absolute, without trailing separators.
std::filesystem::path objectPath(const std::filesystem::path& argument);

}  // namespace qm::peek
