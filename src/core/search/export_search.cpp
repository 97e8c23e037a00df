#include "core/search/export_search.h"

#include <sys/stat.h>

#include <optional>

#include "core/platform/codepage.h"
#include "core/search/search_texts.h"
#include "core/walk/title_of_path.h"

namespace qm {

namespace {

constexpr std::string_view kFileTagPrefix = "文件Tag";
constexpr std::string_view kFolderTagPrefix = "目录Tag";
constexpr std::string_view kSeparatorLine = "******";

std::optional<struct timespec> modifiedAt(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return st.st_mtim;
}

bool later(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The second character of a UTF-8 text, as a view (empty when there is none).
std::string_view secondCharacter(std::string_view line) {
    if (line.empty()) {
        return {};
    }
    auto c = static_cast<unsigned char>(line[0]);
    std::size_t first = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return first < line.size() ? line.substr(first, 1) : std::string_view();
}

ResultRow exportRow(ObjectKind kind, const std::string& path, const std::string& line) {
    ResultRow row;
    row.kind = kind;
    row.name = TitleOfPath(path);
    row.folder = kind == ObjectKind::File ? parentFolderOf(path) : path;
    row.type = kind == ObjectKind::File ? extensionOf(path) : std::string(kFolderTypeText);
    row.tags = line;
    row.marked = false;
    row.lastWrite = lastWriteTime(row.path());
    row.timeText = row.lastWrite ? timeText(*row.lastWrite) : std::string();
    return row;
}

void addRows(const std::vector<std::string>& lines, const TagMatcher& matcher, ExportLine wanted,
             std::vector<ResultRow>& rows) {
    const ObjectKind kind = wanted == ExportLine::FileTag ? ObjectKind::File : ObjectKind::Folder;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ExportLine what = classifyExportLine(lines[i]);
        if (what == ExportLine::PassedOver || what == ExportLine::Path) {
            continue;
        }
        if (matcher.matches(lines[i]) && what == wanted) {
            rows.push_back(exportRow(kind, i > 0 ? lines[i - 1] : std::string(), lines[i]));
        }
    }
}

}  // namespace

TextList listExportCandidates(const std::filesystem::path& programFolder,
                              const WalkContext& context) {
    TextList names;
    FindFiles(programFolder.string(), "*.txt", names, false, false, false, context);
    std::erase_if(names, [](const std::string& name) {
        return name.find(kExportNameMarker) == std::string::npos;
    });
    return names;
}

Result<std::filesystem::path> newestExportCandidate(const std::filesystem::path& programFolder,
                                                    const WalkContext& context) {
    std::optional<std::filesystem::path> newest;
    struct timespec newestTime {};
    for (const auto& name : listExportCandidates(programFolder, context)) {
        auto path = programFolder / name;
        auto time = modifiedAt(path);
        if (!time) {
            continue;
        }
        if (!newest || later(*time, newestTime)) {
            newest = path;
            newestTime = *time;
        }
    }
    if (!newest) {
        return fail(ErrorCode::NotFound, std::string(search_text::kNoExportFile));
    }
    return *newest;
}

ExportLine classifyExportLine(std::string_view line) {
    if (line.empty() || line == kSeparatorLine) {
        return ExportLine::PassedOver;
    }
    if (line.starts_with('/') || secondCharacter(line) == ":") {
        return ExportLine::Path;
    }
    if (line.starts_with(kFileTagPrefix)) {
        return ExportLine::FileTag;
    }
    if (line.starts_with(kFolderTagPrefix)) {
        return ExportLine::FolderTag;
    }
    return ExportLine::Other;
}

Result<std::vector<std::string>> readExportLines(FileIo& files, const std::filesystem::path& file) {
    auto bytes = files.readFile(file);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    const std::string text = codepage::decode(*bytes);
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find("\r\n", start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 2;
    }
}

std::vector<ResultRow> searchExportLines(const std::vector<std::string>& lines,
                                         const TagMatcher& matcher, const ResultKinds& kinds) {
    std::vector<ResultRow> rows;
    if (kinds.files) {
        addRows(lines, matcher, ExportLine::FileTag, rows);
    }
    if (kinds.folders) {
        addRows(lines, matcher, ExportLine::FolderTag, rows);
    }
    sortNewestFirst(rows);
    return rows;
}

}  // namespace qm
