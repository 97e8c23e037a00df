#include "core/search/export_search.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/platform/codepage.h"
#include "core/platform/file_status.h"
#include "core/search/search_texts.h"
#include "core/walk/title_of_path.h"

namespace qm {

namespace {

constexpr std::string_view kFileTagPrefix = "文件Tag";
constexpr std::string_view kFolderTagPrefix = "目录Tag";
constexpr std::string_view kSeparatorLine = "******";
constexpr std::string_view kBlankLine = " ";

// The second character of a UTF-8 text, as a view (empty when there is none).
std::string_view secondCharacter(std::string_view line) {
    if (line.empty()) {
        return {};
    }
    auto c = static_cast<unsigned char>(line[0]);
    std::size_t first = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return first < line.size() ? line.substr(first, 1) : std::string_view();
}

// The object of a path line: the line itself, or, when no such object exists but one exists
// under the line's stored bytes, those bytes (the export writes a name that is not UTF-8 as its
// own bytes; reading them as GBK gives another text).
std::string nativePath(const std::string& line) {
    if (objectExists(line)) {
        return line;
    }
    std::string bytes = codepage::encode(line);
    return bytes != line && objectExists(bytes) ? bytes : line;
}

ResultRow exportRow(ObjectKind kind, const std::string& line, const std::string& tagLine) {
    const std::string path = nativePath(line);
    ResultRow row;
    row.kind = kind;
    row.name = TitleOfPath(path);
    row.folder = kind == ObjectKind::File ? parentFolderOf(path) : path;
    row.type = kind == ObjectKind::File ? extensionOf(path) : std::string(kFolderTypeText);
    row.tags = tagLine;
    row.marked = false;
    row.lastWrite = lastWriteTime(row.path());
    row.timeText = row.lastWrite ? timeText(*row.lastWrite) : std::string();
    return row;
}

bool separatorAt(const std::vector<std::string>& lines, std::size_t i) {
    return i + 2 < lines.size() && lines[i] == kBlankLine && lines[i + 1] == kSeparatorLine &&
           lines[i + 2] == kBlankLine;
}

void addRows(const std::vector<std::string>& lines, const TagMatcher& matcher, ExportLine wanted,
             std::vector<ResultRow>& rows) {
    const ObjectKind kind = wanted == ExportLine::FileTag ? ObjectKind::File : ObjectKind::Folder;
    for (std::size_t line : exportTagLines(lines)) {
        if (classifyExportLine(lines[line]) == wanted && matcher.matches(lines[line])) {
            rows.push_back(exportRow(kind, lines[line - 1], lines[line]));
        }
    }
}

// Finds the tag lines as exportTagLines does, from lines given one at a time: a line is judged
// once the two after it are known (or the file has ended), since a separator spans three lines.
class TagLineScanner {
public:
    explicit TagLineScanner(std::function<void(const std::string&, const std::string&)> onTag)
        : m_onTag(std::move(onTag)) {}

    void feed(std::string line) {
        m_window[m_count++] = std::move(line);
        if (m_count == 3) {
            step();
        }
    }
    void finish() {
        while (m_count > 0) {
            step();
        }
    }

private:
    void step() {
        if (m_count == 3 && m_window[0] == kBlankLine && m_window[1] == kSeparatorLine &&
            m_window[2] == kBlankLine) {
            m_index += 3;
            m_recordStart = m_index;
            m_previous = std::move(m_window[2]);
            m_count = 0;
            return;
        }
        if (m_index == m_recordStart + 1) {
            const ExportLine what = classifyExportLine(m_window[0]);
            if (what == ExportLine::FileTag || what == ExportLine::FolderTag) {
                m_onTag(m_previous, m_window[0]);
            }
        }
        m_previous = std::move(m_window[0]);
        m_window[0] = std::move(m_window[1]);
        m_window[1] = std::move(m_window[2]);
        --m_count;
        ++m_index;
    }

    std::function<void(const std::string&, const std::string&)> m_onTag;
    std::array<std::string, 3> m_window;
    std::size_t m_count = 0;
    std::size_t m_index = 0;  // of m_window[0] in the file
    std::size_t m_recordStart = 0;
    std::string m_previous;
};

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
    std::int64_t newestTime = 0;
    for (const auto& name : listExportCandidates(programFolder, context)) {
        auto path = programFolder / name;
        auto time = modifiedTimeNs(path);
        if (!time) {
            continue;
        }
        if (!newest || *time > newestTime) {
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

std::vector<std::size_t> exportTagLines(const std::vector<std::string>& lines) {
    std::vector<std::size_t> tagLines;
    std::size_t recordStart = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (separatorAt(lines, i)) {
            recordStart = i + 3;
            i += 2;
        } else if (i == recordStart + 1) {
            const ExportLine what = classifyExportLine(lines[i]);
            if (what == ExportLine::FileTag || what == ExportLine::FolderTag) {
                tagLines.push_back(i);
            }
        }
    }
    return tagLines;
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

Result<std::vector<ResultRow>> searchExportFile(const std::filesystem::path& file,
                                                const TagMatcher& matcher, const ResultKinds& kinds,
                                                std::size_t bufferSize) {
    auto reader = LineFileReader::open(file, bufferSize);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    std::vector<ResultRow> fileRows, folderRows;
    TagLineScanner scanner([&](const std::string& pathLine, const std::string& tagLine) {
        const bool isFile = classifyExportLine(tagLine) == ExportLine::FileTag;
        if ((isFile ? kinds.files : kinds.folders) && matcher.matches(tagLine)) {
            (isFile ? fileRows : folderRows)
                .push_back(
                    exportRow(isFile ? ObjectKind::File : ObjectKind::Folder, pathLine, tagLine));
        }
    });
    for (;;) {
        auto line = reader->next();
        if (!line) {
            return std::unexpected(line.error());
        }
        if (!*line) {
            break;
        }
        scanner.feed(codepage::decode(**line));
    }
    scanner.finish();
    fileRows.insert(fileRows.end(), std::make_move_iterator(folderRows.begin()),
                    std::make_move_iterator(folderRows.end()));
    sortNewestFirst(fileRows);
    return fileRows;
}

}  // namespace qm
