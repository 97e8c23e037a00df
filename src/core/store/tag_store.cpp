/*
 * Reads, writes and deletes tag records. A file's record lives in a named stream on the file, and
 * a folder's record lives under a key of the folder's desktop.ini. The kind-taking entry points
 * dispatch on the given kind. Each writer and deleter first checks the object's real kind with
 * requireKind, so a wrong kind fails instead of writing to the wrong place. Stream bytes pass
 * through the codepage routines, and a store without streams reads as an empty record.
 */
#include "core/store/tag_store.h"

#include "core/platform/codepage.h"
#include "core/platform/profile.h"
#include "core/store/path_routines.h"
#include "core/store/store_names.h"
#include "core/store/text_routines.h"

namespace qm {

std::filesystem::path desktopIniOf(const std::filesystem::path& folder) {
    return folder / store::kDesktopIni;
}

// The name is lowered first, so 'Desktop.INI' is refused as well as 'desktop.ini'.
Result<void> refuseStoreFile(const std::filesystem::path& object) {
    const std::string name = lowerCase(object.filename().string());
    if (name == store::kDesktopIni || name == store::kMirrorFile) {
        return fail(ErrorCode::InvalidArgument,
                    object.string() +
                        ": this file keeps the folder's own records and cannot carry a tag, memo "
                        "or attachment itself",
                    object.string());
    }
    return {};
}

// A missing object keeps its NotFound error; only an existing object of the other kind gets the
// 'is a folder' or 'is a file' message.
Result<void> requireKind(const std::filesystem::path& object, ObjectKind kind) {
    auto actual = objectKind(object);
    if (!actual) {
        return std::unexpected(actual.error());
    }
    if (*actual != kind) {
        return fail(ErrorCode::InvalidArgument,
                    object.string() + (kind == ObjectKind::File ? ": is a folder, not a file"
                                                                : ": is a file, not a folder"));
    }
    return {};
}

Result<std::string> readStreamText(StreamStore& streams, const std::filesystem::path& object,
                                   std::string_view stream) {
    auto bytes = streams.read(object, stream);
    if (bytes) {
        return codepage::decode(*bytes);
    }
    // NoStreams reads as an empty record, so a file on a store without streams carries no tags.
    const ErrorCode code = bytes.error().code;
    if (code == ErrorCode::NoStreams) {
        return std::string();
    }
    if (code == ErrorCode::NotFound) {
        // The store says NotFound both for a missing stream and for a missing object.
        if (auto kind = objectKind(object); !kind) {
            return std::unexpected(kind.error());
        }
        // The object exists, so only the stream is absent: the result is an empty record, not an
        // error.
        return std::string();
    }
    return std::unexpected(bytes.error());
}

Result<std::string> TagStore::readFileRecord(const std::filesystem::path& file) {
    return readStreamText(m_streams, file, store::kTagStream);
}

Result<void> TagStore::writeFileRecord(const std::filesystem::path& file, std::string_view record) {
    // The kind check runs before the store-file refusal, so a missing object reports NotFound.
    if (auto ok = requireKind(file, ObjectKind::File); !ok) {
        return ok;
    }
    if (auto ok = refuseStoreFile(file); !ok) {
        return ok;
    }
    return m_streams.write(file, store::kTagStream, codepage::encode(record));
}

// Unlike writeFileRecord, this does not refuse desktop.ini or descript.ion.
Result<void> TagStore::deleteFileRecord(const std::filesystem::path& file) {
    if (auto ok = requireKind(file, ObjectKind::File); !ok) {
        return ok;
    }
    auto removed = m_streams.remove(file, store::kTagStream);
    if (!removed && removed.error().code == ErrorCode::NoStreams) {
        return {};  // nothing can be stored there, so nothing is left to delete
    }
    return removed;
}

Result<std::string> TagStore::readFolderRecord(const std::filesystem::path& folder) {
    if (auto ok = requireKind(folder, ObjectKind::Folder); !ok) {
        return std::unexpected(ok.error());
    }
    // A desktop.ini that fails to load is returned as an error rather than read as an empty
    // record.
    auto text = Profile(m_files, desktopIniOf(folder)).loadStrict();
    if (!text) {
        return std::unexpected(text.error());
    }
    // A missing section or key means an untagged folder, which reads as empty text.
    return text->value(store::kFolderTagSection, store::kFolderTagKey).value_or(std::string());
}

Result<void> TagStore::writeFolderRecord(const std::filesystem::path& folder,
                                         std::string_view record) {
    if (auto ok = requireKind(folder, ObjectKind::Folder); !ok) {
        return ok;
    }
    if (record.find_first_of("\r\n") != std::string_view::npos) {
        // desktop.ini keeps one value per line; a break would split the record.
        return fail(ErrorCode::InvalidArgument, "a folder's tag record cannot hold a line break",
                    folder.string());
    }
    // Unlike the stream writer, this passes the record text to Profile without calling
    // codepage::encode.
    return Profile(m_files, desktopIniOf(folder))
        .write(store::kFolderTagSection, store::kFolderTagKey, record);
}

Result<void> TagStore::deleteFolderRecord(const std::filesystem::path& folder) {
    if (auto ok = requireKind(folder, ObjectKind::Folder); !ok) {
        return ok;
    }
    return Profile(m_files, desktopIniOf(folder))
        .removeKey(store::kFolderTagSection, store::kFolderTagKey);
}

// The caller's kind decides where to look; readFileRecord itself does not check that the object is
// a file.
Result<std::string> TagStore::readRecord(const std::filesystem::path& object, ObjectKind kind) {
    return kind == ObjectKind::File ? readFileRecord(object) : readFolderRecord(object);
}

Result<void> TagStore::writeRecord(const std::filesystem::path& object, ObjectKind kind,
                                   std::string_view record) {
    return kind == ObjectKind::File ? writeFileRecord(object, record)
                                    : writeFolderRecord(object, record);
}

Result<void> TagStore::deleteRecord(const std::filesystem::path& object, ObjectKind kind) {
    return kind == ObjectKind::File ? deleteFileRecord(object) : deleteFolderRecord(object);
}

}  // namespace qm
