#include "core/store/mirror_file.h"

#include "core/platform/codepage.h"
#include "core/store/path_routines.h"
#include "core/store/store_names.h"
#include "core/store/text_routines.h"

namespace qm {

namespace {

bool holdsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

Error mirrorError(const std::filesystem::path& file, const Error& cause) {
    return Error{cause.code, "descript.ion not updated: " + cause.message,
                 cause.path.empty() ? file.string() : cause.path};
}

}  // namespace

std::string mirrorLine(std::string_view name, std::string_view tidy) {
    return "\"" + std::string(name) + "\"" + std::string(store::kMirrorMarker) + std::string(tidy);
}

size_t findMirrorLine(std::string_view text, std::string_view name) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    const std::string bare = std::string(name) + " ";
    const auto lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (startsWithIgnoringCase(lines[i], quoted) || startsWithIgnoringCase(lines[i], bare)) {
            return i + 1;
        }
    }
    return 0;
}

std::string withMirrorLine(std::string_view text, std::string_view name, std::string_view tidy) {
    std::string result = withoutMirrorLine(text, name).value_or(std::string(text));
    result += kLineBreak;
    result += mirrorLine(name, tidy);
    return result;
}

std::optional<std::string> withoutMirrorLine(std::string_view text, std::string_view name) {
    size_t line = findMirrorLine(text, name);
    if (line == 0) {
        return std::nullopt;
    }
    return deleteLine(text, line);
}

Result<void> updateMirrorLine(FileIo& files, const std::filesystem::path& folder,
                              std::string_view name, std::string_view tidy) {
    MirrorFile mirror(files, folder);
    if (auto set = mirror.setLine(name, tidy); !set) {
        return set;
    }
    return mirror.save();
}

Result<void> removeMirrorLine(FileIo& files, const std::filesystem::path& folder,
                              std::string_view name) {
    MirrorFile mirror(files, folder);
    if (auto loaded = mirror.load(); !loaded) {
        return loaded;
    }
    mirror.removeLine(name);
    return mirror.save();
}

std::filesystem::path MirrorFile::file() const {
    return m_folder / store::kMirrorFile;
}

Result<void> MirrorFile::load() {
    if (m_loaded) {
        return {};
    }
    auto bytes = m_files.readFile(file());
    if (!bytes && bytes.error().code != ErrorCode::NotFound) {
        return std::unexpected(mirrorError(file(), bytes.error()));
    }
    m_text = bytes ? codepage::decode(*bytes) : std::string();
    m_loaded = true;
    return {};
}

Result<void> MirrorFile::setLine(std::string_view name, std::string_view tidy) {
    if (holdsLineBreak(name) || holdsLineBreak(tidy)) {
        return fail(ErrorCode::InvalidArgument,
                    "descript.ion not updated: a name or record holding a line break cannot be "
                    "mirrored",
                    file().string());
    }
    if (auto ok = load(); !ok) {
        return ok;
    }
    m_text = withMirrorLine(m_text, name, tidy);
    m_dirty = true;
    return {};
}

bool MirrorFile::removeLine(std::string_view name) {
    if (!load()) {
        return false;
    }
    auto without = withoutMirrorLine(m_text, name);
    if (!without) {
        return false;
    }
    m_text = std::move(*without);
    m_dirty = true;
    return true;
}

bool MirrorFile::renameLine(std::string_view oldName, std::string_view newName) {
    if (holdsLineBreak(newName) || !load()) {
        return false;
    }
    if (findMirrorLine(m_text, oldName) == 0) {
        return false;
    }
    if (lowerCase(oldName) != lowerCase(newName)) {
        // A stale line of the new name would otherwise shadow the moved one.
        if (auto without = withoutMirrorLine(m_text, newName)) {
            m_text = std::move(*without);
        }
    }
    auto lines = splitLines(m_text);
    size_t number = findMirrorLine(m_text, oldName);
    std::string& line = lines[number - 1];
    const bool quoted = line.starts_with('"');
    const size_t nameEnd = quoted ? oldName.size() + 2 : oldName.size();
    line = "\"" + std::string(newName) + "\"" + line.substr(nameEnd);
    m_text.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        m_text += (i > 0 ? std::string(kLineBreak) : std::string()) + lines[i];
    }
    m_dirty = true;
    return true;
}

Result<void> MirrorFile::save() {
    if (!m_dirty) {
        return {};
    }
    // Best effort: the write replaces the file anyway, and a volume without the attributes has
    // nothing to clear.
    (void)clearAttributes(file(), kReadOnlyAttribute | kHiddenAttribute);
    if (auto written = m_files.writeFile(file(), codepage::encode(m_text)); !written) {
        return std::unexpected(mirrorError(file(), written.error()));
    }
    m_dirty = false;
    return {};
}

Result<MirrorFile*> MirrorBatch::file(const std::filesystem::path& folder) {
    auto it = m_byFolder.find(folder);
    if (it == m_byFolder.end()) {
        it = m_byFolder.emplace(folder, MirrorFile(m_files, folder)).first;
    }
    if (auto ok = it->second.load(); !ok) {
        return std::unexpected(ok.error());
    }
    return &it->second;
}

Result<void> MirrorBatch::setLine(const std::filesystem::path& object, std::string_view tidy) {
    auto [holder, name] = holderAndName(object);
    if (holder.empty()) {
        return {};  // the root has no folder to hold its line
    }
    auto mirror = file(holder);
    if (!mirror) {
        return std::unexpected(mirror.error());
    }
    return (*mirror)->setLine(name, tidy);
}

Result<void> MirrorBatch::removeLine(const std::filesystem::path& object) {
    auto [holder, name] = holderAndName(object);
    if (holder.empty()) {
        return {};
    }
    auto mirror = file(holder);
    if (!mirror) {
        return std::unexpected(mirror.error());
    }
    (*mirror)->removeLine(name);
    return {};
}

Result<void> MirrorBatch::renameLine(const std::filesystem::path& oldObject,
                                     std::string_view newName) {
    auto [holder, name] = holderAndName(oldObject);
    if (holder.empty()) {
        return {};
    }
    auto mirror = file(holder);
    if (!mirror) {
        return std::unexpected(mirror.error());
    }
    (*mirror)->renameLine(name, newName);
    return {};
}

Result<void> MirrorBatch::save(const std::filesystem::path& folder) {
    auto it = m_byFolder.find(folder);
    return it == m_byFolder.end() ? Result<void>{} : it->second.save();
}

std::vector<std::pair<std::filesystem::path, Error>> MirrorBatch::saveAll() {
    std::vector<std::pair<std::filesystem::path, Error>> failed;
    for (auto& [folder, mirror] : m_byFolder) {
        if (auto ok = mirror.save(); !ok) {
            failed.emplace_back(folder, ok.error());
        }
    }
    return failed;
}

}  // namespace qm
