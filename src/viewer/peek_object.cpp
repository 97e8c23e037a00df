#include "viewer/peek_object.h"

#include "core/platform/folder_lock.h"
#include "core/store/memo.h"
#include "core/store/mirror_file.h"
#include "core/store/name_tags.h"
#include "core/store/record_update.h"
#include "core/store/tag_store.h"
#include "viewer/peek_record.h"

namespace qm::peek {

namespace fs = std::filesystem;

namespace {

ObjectKind kindAtStart(const fs::path& path) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    bool file = !ec && fs::exists(status) && !fs::is_directory(status);
    return file ? ObjectKind::File : ObjectKind::Folder;
}

}  // namespace

fs::path objectPath(const fs::path& argument) {
    std::error_code ec;
    fs::path p = fs::absolute(argument, ec).lexically_normal();
    while (p.has_relative_path() && !p.has_filename()) {
        p = p.parent_path();  // "a/b/" names the folder "a/b"
    }
    return p;
}

PeekObject::PeekObject(StreamStore& streams, FileIo& files, fs::path path)
    : m_streams(streams), m_files(files), m_path(objectPath(path)), m_kind(kindAtStart(m_path)) {}

std::string PeekObject::name() const {
    return m_path.filename().string();
}

Result<std::vector<std::string>> PeekObject::elements() {
    auto stored = TagStore(m_streams, m_files).readRecord(m_path, m_kind);
    if (!stored) {
        return std::unexpected(stored.error());
    }
    return recordElements(*stored);
}

Result<std::string> PeekObject::memo() {
    return MemoStore(m_streams, m_files).readMemo(m_path, m_kind);
}

// Through the main program's record update: the record is read and written under the lock of the
// folder that holds the object, and the mirror line gets the tidy form (or goes when no tag is
// left) exactly as the main program writes it.
Result<RecordChange> PeekObject::change(const RecordEdit& edit) {
    TagStore store(m_streams, m_files);
    auto transform = [&](const fs::path&, ObjectKind kind,
                         const std::string& old) -> Result<RecordUpdate> {
        // The kind is the one decided at start; an object that changed kind since is refused.
        if (kind != m_kind) {
            if (auto required = requireKind(m_path, m_kind); !required) {
                return std::unexpected(required.error());
            }
        }
        auto record = edit(old);
        if (!record) {
            return std::unexpected(record.error());
        }
        return RecordUpdate::write(std::move(*record));
    };
    BatchOptions options;
    options.computeMark = false;
    auto results = updateRecords(store, {m_path}, transform, options);
    if (results.empty()) {
        return fail(ErrorCode::InvalidArgument, "no object to change", m_path.string());
    }
    ObjectResult& result = results.front();
    if (!result.changed) {
        // Nothing was written: the record could not be read, or its write failed.
        return std::unexpected(result.error.value_or(
            Error{ErrorCode::Io, "the record was not written", m_path.string()}));
    }
    return RecordChange{result.stored, result.error};
}

Result<RecordChange> PeekObject::addQuickTag(const std::string& tag) {
    if (auto ok = checkTypedTag(tag); !ok) {
        return std::unexpected(ok.error());
    }
    return change([&](const std::string& stored) -> Result<std::string> {
        return withQuickTag(stored, m_kind, tag);
    });
}

Result<RecordChange> PeekObject::deleteTag(const std::string& tag) {
    return change(
        [&](const std::string& stored) -> Result<std::string> { return withoutTag(stored, tag); });
}

Result<fs::path> PeekObject::renameByTags(const std::vector<std::string>& listed,
                                          std::optional<Error>& mirror) {
    std::vector<std::string> tags;
    for (const auto& element : listed) {
        if (element.empty() || element == kFileMarker) {
            continue;
        }
        if (auto ok = checkNameTag(element); !ok) {
            return std::unexpected(ok.error());
        }
        tags.push_back(element);
    }
    fs::path target = m_path.parent_path() / nameWithTags(name(), tags);
    if (target == m_path) {
        return m_path;
    }
    // The folder's lock covers the rename and the move of the mirror line, as in the main
    // program, so that no other writer's line change is lost between our read and our write.
    auto lock = lockFolder(m_path.parent_path());
    if (!lock) {
        return std::unexpected(lock.error());
    }
    if (auto moved = renameWithRetry(m_files, m_path, target, {.attempts = 1}); !moved) {
        return std::unexpected(moved.error());
    }
    // The stream moves with the file; the mirror line follows the new name.
    MirrorFile lines(m_files, m_path.parent_path());
    auto loaded = lines.load();
    if (loaded && lines.renameLine(name(), target.filename().string())) {
        loaded = lines.save();
    }
    if (!loaded) {
        mirror = loaded.error();
    }
    m_path = target;
    return m_path;
}

Result<bool> PeekObject::saveMemo(const std::string& memo) {
    if (m_kind == ObjectKind::Folder && memo.empty()) {
        return false;
    }
    if (auto ok = requireKind(m_path, m_kind); !ok) {
        return std::unexpected(ok.error());
    }
    // A folder memo is stored as typed; only line breaks and edge blanks, which the profile line
    // could not keep, are escaped the way the main program reads them.
    if (auto written = MemoStore(m_streams, m_files).writeMemo(m_path, memo); !written) {
        return std::unexpected(written.error());
    }
    return true;
}

}  // namespace qm::peek
