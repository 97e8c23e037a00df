#include "core/search/export_search.h"

#include <algorithm>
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

// The row of an object whose path and time are known.
ResultRow exportRowAt(ObjectKind kind, const std::string& path, const std::string& tagLine,
                      std::optional<std::time_t> lastWrite) {
    ResultRow row;
    row.kind = kind;
    row.name = TitleOfPath(path);
    row.folder = kind == ObjectKind::File ? parentFolderOf(path) : path;
    row.type = kind == ObjectKind::File ? extensionOf(path) : std::string(kFolderTypeText);
    row.tags = tagLine;
    row.marked = false;
    row.lastWrite = lastWrite;
    row.timeText = row.lastWrite ? timeText(*row.lastWrite) : std::string();
    return row;
}

ResultRow exportRow(ObjectKind kind, const std::string& line, const std::string& tagLine) {
    ResultRow row = exportRowAt(kind, nativePath(line), tagLine, std::nullopt);
    row.lastWrite = lastWriteTime(row.path());
    row.timeText = row.lastWrite ? timeText(*row.lastWrite) : std::string();
    return row;
}

// The hits of a search in an export file, kept until the file has been read since the list is
// sorted by the objects' times: each as a few numbers and its texts packed into one buffer, a
// fraction of a row's size. Rows are made again one at a time as they are handed out.
class PackedHits {
public:
    void add(ObjectKind kind, const std::string& line, const std::string& tagLine) {
        const std::string native = nativePath(line);
        const std::string key = exportRowAt(kind, native, {}, std::nullopt).path();
        Hit hit;
        hit.file = kind == ObjectKind::File;
        if (auto time = lastWriteTime(key)) {
            hit.time = *time;
            hit.hasTime = true;
        }
        hit.key = pack(key);
        hit.native = native == key ? hit.key : pack(native);
        hit.tag = pack(tagLine);
        (hit.file ? m_files : m_folders).push_back(hit);
    }

    // File rows before folder rows, then sorted as sortNewestFirst sorts: newest first, then by
    // path, then in that order.
    std::size_t emit(const std::function<void(const ResultRow&)>& onRow) {
        m_files.insert(m_files.end(), m_folders.begin(), m_folders.end());
        m_folders = {};
        std::vector<std::uint32_t> order(m_files.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const Hit& ha = m_files[a];
            const Hit& hb = m_files[b];
            if (ha.hasTime != hb.hasTime) {
                return ha.hasTime;
            }
            if (ha.hasTime && ha.time != hb.time) {
                return ha.time > hb.time;
            }
            const auto ka = text(ha.key);
            const auto kb = text(hb.key);
            return ka != kb ? ka < kb : a < b;
        });
        for (std::uint32_t i : order) {
            const Hit& hit = m_files[i];
            onRow(exportRowAt(hit.file ? ObjectKind::File : ObjectKind::Folder,
                              std::string(text(hit.native)), std::string(text(hit.tag)),
                              hit.hasTime ? std::optional<std::time_t>(hit.time) : std::nullopt));
        }
        return order.size();
    }

private:
    struct Span {
        std::size_t at = 0;
        std::size_t size = 0;
    };
    struct Hit {
        std::time_t time = 0;
        bool hasTime = false;
        bool file = true;
        Span key;  // the row's path, which the sort goes by
        Span native;
        Span tag;
    };
    Span pack(std::string_view text) {
        Span span{m_texts.size(), text.size()};
        m_texts.append(text);
        return span;
    }
    std::string_view text(Span span) const {
        return std::string_view(m_texts).substr(span.at, span.size);
    }

    std::string m_texts;
    std::vector<Hit> m_files;
    std::vector<Hit> m_folders;
};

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

Result<std::size_t> forEachExportHit(const std::filesystem::path& file, const TagMatcher& matcher,
                                     const ResultKinds& kinds,
                                     const std::function<void(const ResultRow&)>& onRow,
                                     std::size_t bufferSize) {
    auto reader = LineFileReader::open(file, bufferSize);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    PackedHits hits;
    TagLineScanner scanner([&](const std::string& pathLine, const std::string& tagLine) {
        const bool isFile = classifyExportLine(tagLine) == ExportLine::FileTag;
        if ((isFile ? kinds.files : kinds.folders) && matcher.matches(tagLine)) {
            hits.add(isFile ? ObjectKind::File : ObjectKind::Folder, pathLine, tagLine);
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
    return hits.emit(onRow);
}

Result<std::vector<ResultRow>> searchExportFile(const std::filesystem::path& file,
                                                const TagMatcher& matcher, const ResultKinds& kinds,
                                                std::size_t bufferSize) {
    std::vector<ResultRow> rows;
    auto found = forEachExportHit(
        file, matcher, kinds, [&](const ResultRow& row) { rows.push_back(row); }, bufferSize);
    if (!found) {
        return std::unexpected(found.error());
    }
    return rows;
}

}  // namespace qm
