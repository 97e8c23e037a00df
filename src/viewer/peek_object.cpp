#include "viewer/peek_object.h"

#include "core/store/memo.h"
#include "core/store/mirror_file.h"
#include "core/store/name_tags.h"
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
    return MemoStore(m_streams, m_files).readStoredMemo(m_path, m_kind);
}

Result<RecordChange> PeekObject::store(const std::string& record) {
    if (auto written = TagStore(m_streams, m_files).writeRecord(m_path, m_kind, record); !written) {
        return std::unexpected(written.error());
    }
    RecordChange change{record, std::nullopt};
    if (!name().empty()) {
        // The mirror line carries the record as stored, not its tidy form.
        auto mirrored = updateMirrorLine(m_files, m_path.parent_path(), name(), record);
        if (!mirrored) {
            change.mirror = mirrored.error();
        }
    }
    return change;
}

Result<RecordChange> PeekObject::addQuickTag(const std::string& tag) {
    if (auto ok = checkTypedTag(tag); !ok) {
        return std::unexpected(ok.error());
    }
    // A record that cannot be read is never replaced: the tags in it would be lost.
    auto stored = TagStore(m_streams, m_files).readRecord(m_path, m_kind);
    if (!stored) {
        return std::unexpected(stored.error());
    }
    return store(withQuickTag(*stored, m_kind, tag));
}

Result<RecordChange> PeekObject::deleteTag(const std::string& tag) {
    auto stored = TagStore(m_streams, m_files).readRecord(m_path, m_kind);
    if (!stored) {
        return std::unexpected(stored.error());
    }
    return store(withoutTag(*stored, tag));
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
