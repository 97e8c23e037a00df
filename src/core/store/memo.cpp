/*
 * Reads, writes and deletes memos, keeping a file's memo in a named stream and a folder's in a
 * desktop.ini key whose line breaks are escaped. MemoStore resolves the object kind first and
 * picks the storage from it. The escape helpers convert between the user's text and the one-line
 * stored value, and findInMemo maps the byte offsets of a hit to the memo box's character
 * positions. deleteMemos and clearMemosBelow run deletions over a list or a whole tree, building
 * one ObjectResult per object and passing each through finish.
 */
#include "core/store/memo.h"

#include "core/platform/codepage.h"
#include "core/platform/profile.h"
#include "core/store/files_below.h"
#include "core/store/object_data.h"
#include "core/store/path_routines.h"
#include "core/store/store_names.h"
#include "core/store/tag_store.h"

namespace qm {

namespace {

bool needsQuotes(std::string_view value) {
    // Only the first and last character are checked; an empty value never needs quotes.
    auto edgy = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    return !value.empty() && (edgy(value.front()) || edgy(value.back()));
}

Result<void> ignoreNoStreams(Result<void> result) {
    // A NoStreams failure is turned into success; every other error passes through unchanged.
    if (!result && result.error().code == ErrorCode::NoStreams) {
        return {};
    }
    return result;
}

void finish(ObjectResult& result, StreamStore& streams, FileIo& files,
            const BatchOptions& options) {
    // The mark is looked up only for results without errors, and a failed lookup leaves marked
    // false rather than failing the result.
    if (options.computeMark && result.ok()) {
        auto marked = carriesData(streams, files, result.path, result.kind);
        result.marked = marked.value_or(false);
    }
    if (options.onObject) {
        options.onObject(result);
    }
}

// Characters of a UTF-8 text as the memo box counts them: continuation bytes and the LF of a
// CR LF pair add nothing.
size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool continuation = (byte & 0xC0) == 0x80;
        // Example: "a\r\nb" counts 3, and "é" (two bytes) counts 1.
        const bool pairedLf = byte == '\n' && i > 0 && text[i - 1] == '\r';
        if (!continuation && !pairedLf) {
            ++count;
        }
    }
    return count;
}

}  // namespace

std::optional<MemoHit> findInMemo(std::string_view memo, std::string_view keyword) {
    // An empty keyword is treated as absent rather than matching at 0. The offsets are converted
    // after the byte search: in "ab\r\ncd" the keyword "cd" sits at byte 4, giving start 3 and
    // length 2.
    size_t at = keyword.empty() ? std::string_view::npos : memo.find(keyword);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return MemoHit{characterCount(memo.substr(0, at)), characterCount(keyword)};
}

std::string escapeFolderMemo(std::string_view memo) {
    std::string escaped;
    for (size_t i = 0; i < memo.size(); ++i) {
        if (memo[i] == '\r' || memo[i] == '\n') {
            escaped += kMemoLineBreakEscape;
            // A CR LF pair yields one escape, not two, so "a\r\nb\nc" becomes "a[\r\n]b[\r\n]c".
            if (memo[i] == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n') {
                ++i;
            }
        } else {
            escaped += memo[i];
        }
    }
    // Tested after escaping, so an escape at either end never counts as a blank or quote.
    return needsQuotes(escaped) ? "\"" + escaped + "\"" : escaped;
}

std::string unescapeFolderMemo(std::string_view stored) {
    std::string text;
    for (size_t i = 0; i < stored.size();) {
        // Scanned left to right; any text that is not a full escape is copied byte by byte.
        if (stored.substr(i).starts_with(kMemoLineBreakEscape)) {
            text += "\r\n";
            i += kMemoLineBreakEscape.size();
        } else {
            text += stored[i++];
        }
    }
    return text;
}

Result<std::string> MemoStore::readStoredMemo(const std::filesystem::path& object,
                                              ObjectKind kind) {
    if (kind == ObjectKind::File) {
        return readStreamText(m_streams, object, store::kMemoStream);
    }
    // Any kind other than File must really be a folder before its desktop.ini is read.
    if (auto ok = requireKind(object, ObjectKind::Folder); !ok) {
        return std::unexpected(ok.error());
    }
    // A profile that fails to load is an error, while a missing key yields an empty memo.
    auto text = Profile(m_files, desktopIniOf(object)).loadStrict();
    if (!text) {
        return std::unexpected(text.error());
    }
    return text->value(store::kFolderMemoSection, store::kFolderMemoKey).value_or(std::string());
}

Result<std::string> MemoStore::readMemo(const std::filesystem::path& object, ObjectKind kind) {
    auto stored = readStoredMemo(object, kind);
    // Only folder values carry escapes; a file's stream text is returned as stored.
    if (stored && kind == ObjectKind::Folder) {
        return unescapeFolderMemo(*stored);
    }
    return stored;
}

Result<std::string> MemoStore::readStoredMemo(const std::filesystem::path& object) {
    auto kind = objectKind(object);
    return kind ? readStoredMemo(object, *kind) : std::unexpected(kind.error());
}

Result<std::string> MemoStore::readMemo(const std::filesystem::path& object) {
    auto kind = objectKind(object);
    return kind ? readMemo(object, *kind) : std::unexpected(kind.error());
}

Result<void> MemoStore::writeMemo(const std::filesystem::path& object, std::string_view memo) {
    auto kind = objectKind(object);
    if (!kind) {
        return std::unexpected(kind.error());
    }
    if (*kind == ObjectKind::File) {
        // The error from refuseStoreFile is returned before any stream is written.
        if (auto ok = refuseStoreFile(object); !ok) {
            return ok;
        }
        return m_streams.write(object, store::kMemoStream, codepage::encode(memo));
    }
    // Every kind other than File is written as a folder memo in desktop.ini.
    return Profile(m_files, desktopIniOf(object))
        .write(store::kFolderMemoSection, store::kFolderMemoKey, escapeFolderMemo(memo));
}

Result<void> MemoStore::deleteMemo(const std::filesystem::path& object) {
    auto kind = objectKind(object);
    if (!kind) {
        return std::unexpected(kind.error());
    }
    if (*kind == ObjectKind::File) {
        return ignoreNoStreams(m_streams.remove(object, store::kMemoStream));
    }
    return Profile(m_files, desktopIniOf(object))
        .removeKey(store::kFolderMemoSection, store::kFolderMemoKey);
}

Result<bool> MemoStore::hasMemo(const std::filesystem::path& object) {
    auto memo = readStoredMemo(object);
    // An empty stored memo counts as no memo.
    return memo ? Result<bool>(!memo->empty()) : std::unexpected(memo.error());
}

std::vector<ObjectResult> deleteMemos(StreamStore& streams, FileIo& files,
                                      const std::vector<std::filesystem::path>& objects,
                                      const BatchOptions& options) {
    MemoStore memos(streams, files);
    std::vector<ObjectResult> results;
    for (const auto& object : objects) {
        // Stop is checked before each object, so the results hold only the objects that were
        // reached.
        if (stopRequested(options)) {
            break;
        }
        if (options.progress) {
            options.progress(object);
        }
        ObjectResult result = resultFor(object);
        auto kind = objectKind(object);
        if (kind) {
            result.kind = *kind;
            auto deleted = memos.deleteMemo(object);
            // changed reports that the delete call succeeded, which is also true when no memo was
            // there.
            result.changed = deleted.has_value();
            if (!deleted) {
                result.addError(deleted.error());
            }
        } else {
            result.addError(kind.error());
        }
        finish(result, streams, files, options);
        results.push_back(std::move(result));
    }
    return results;
}

BelowSummary clearMemosBelow(StreamStore& streams, FileIo& files,
                             const std::filesystem::path& folder, const BatchOptions& options) {
    BelowSummary summary;
    // A root that is not a folder yields one failed result and no walk.
    if (auto ok = requireKind(folder, ObjectKind::Folder); !ok) {
        summary.add(failedResult(folder, ObjectKind::Folder, ok.error()));
        return summary;
    }
    auto onFolderError = [&](const std::filesystem::path& path, const Error& error) {
        summary.add(failedResult(path, ObjectKind::Folder, error));
    };
    auto visit = [&](const std::filesystem::path&, const std::vector<std::filesystem::path>& list) {
        for (const auto& file : list) {
            if (stopRequested(options)) {
                return;
            }
            if (isStoreFile(file)) {
                continue;
            }
            if (options.progress) {
                options.progress(file);
            }
            ObjectResult result = resultFor(file);
            // Whether a stream existed is taken before removal, so changed is true only when a
            // memo was actually deleted.
            bool present = streams.size(file, store::kMemoStream).has_value();
            if (auto removed = ignoreNoStreams(streams.remove(file, store::kMemoStream));
                !removed) {
                result.addError(removed.error());
            } else {
                result.changed = present;
            }
            finish(result, streams, files, options);
            summary.add(result);
        }
    };
    // The second check catches a stop seen inside the last folder's visit, after which the walk
    // itself still ends with true.
    summary.cancelled =
        !forEachFolderBelow(folder, visit, onFolderError, options.stop) || stopRequested(options);
    return summary;
}

}  // namespace qm
