// Memos: free text of any length on a file or folder. A file's memo is the whole `streammemo`
// stream (GBK bytes, no terminator); a folder's is the key 备注内容 of section 文件夹备注 in its
// desktop.ini, where every line break is stored as the six characters [\r\n] so the value stays
// on one line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/store/object_result.h"
#include "core/store/record.h"

namespace qm {

inline constexpr std::string_view kMemoLineBreakEscape = "[\\r\\n]";

// CR LF, and also a lone CR or LF (which would otherwise split the profile line and lose the
// rest of the memo), become the escape. A value that starts or ends with a blank or a quote is
// wrapped in double quotes, which the profile reader removes again, so it comes back whole.
std::string escapeFolderMemo(std::string_view memo);
// Every escape becomes CR LF.
std::string unescapeFolderMemo(std::string_view stored);

// Where a keyword first occurs in a memo (exact case): start and length counted in characters as
// the memo box counts them, a CR LF pair being one position. UTF-8 text is searched, so a hit can
// never start in the middle of a character. nullopt when absent or when the keyword is empty.
struct MemoHit {
    size_t start = 0;
    size_t length = 0;
    bool operator==(const MemoHit&) const = default;
};
std::optional<MemoHit> findInMemo(std::string_view memo, std::string_view keyword);

class MemoStore {
public:
    MemoStore(StreamStore& streams, FileIo& files) : m_streams(streams), m_files(files) {}

    // The memo as the user wrote it (a folder memo unescaped); empty when there is none.
    Result<std::string> readMemo(const std::filesystem::path& object);
    // The stored text without unescaping, as the memo search and the export read it.
    Result<std::string> readStoredMemo(const std::filesystem::path& object);
    // Replaces the memo; an empty memo is stored as an empty stream / empty value.
    Result<void> writeMemo(const std::filesystem::path& object, std::string_view memo);
    // Deletes the stream / the key; a memo that does not exist is nothing to delete.
    Result<void> deleteMemo(const std::filesystem::path& object);
    Result<bool> hasMemo(const std::filesystem::path& object);

    Result<std::string> readMemo(const std::filesystem::path& object, ObjectKind kind);
    Result<std::string> readStoredMemo(const std::filesystem::path& object, ObjectKind kind);

private:
    StreamStore& m_streams;
    FileIo& m_files;
};

// Deletes the memos of several objects (files and folders may be mixed). Each result says whether
// the object still carries tags or attachments (`marked`).
std::vector<ObjectResult> deleteMemos(StreamStore& streams, FileIo& files,
                                      const std::vector<std::filesystem::path>& objects,
                                      const BatchOptions& options = {});

// Deletes the memo stream of every file in `folder` and below (folder memos stay; the store's
// own desktop.ini and descript.ion files are skipped).
BelowSummary clearMemosBelow(StreamStore& streams, FileIo& files,
                             const std::filesystem::path& folder, const BatchOptions& options = {});

}  // namespace qm
