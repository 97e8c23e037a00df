#include "core/maintenance/export_format.h"

#include <fmt/format.h>

#include <ctime>

#include "core/platform/codepage.h"

namespace qm {

namespace {

constexpr std::string_view kSeparatorLine = "******";
constexpr std::string_view kSeparatorLines = " \r\n******\r\n \r\n";
constexpr std::string_view kNameTagMarker = "-QM[";

// The text between the first "-QM[" of the name and the next "]" (empty without one).
std::optional<std::string> nameTagText(const std::string& name) {
    size_t start = name.find(kNameTagMarker);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    start += kNameTagMarker.size();
    size_t end = name.find(']', start);
    return end == std::string::npos ? std::string() : name.substr(start, end - start);
}

// The path line in stored bytes. A path that is not UTF-8 (a Latin-1 name, say) is written as its
// own bytes, which read back as exactly those bytes; converting its UTF-8 parts would make the
// line another name.
std::string pathLine(const std::string& path) {
    return (codepage::isUtf8(path) ? codepage::encode(path) : path) + "\r\n";
}

// Whether one of the text's lines (cut where the export's reader cuts them, at CR LF) is the
// separator line.
bool holdsSeparatorLine(std::string_view text) {
    for (size_t start = 0;;) {
        const size_t end = text.find("\r\n", start);
        if (text.substr(start, end == std::string_view::npos ? end : end - start) ==
            kSeparatorLine) {
            return true;
        }
        if (end == std::string_view::npos) {
            return false;
        }
        start = end + 2;
    }
}

}  // namespace

Result<void> checkExportField(std::string_view what, std::string_view text, bool multiLine) {
    if (!multiLine && text.find_first_of("\r\n") != std::string_view::npos) {
        return fail(ErrorCode::InvalidArgument,
                    fmt::format("{} holding a line break cannot be exported", what));
    }
    if (holdsSeparatorLine(text)) {
        return fail(ErrorCode::InvalidArgument,
                    fmt::format("{} holding the line \"{}\" cannot be exported: it would read as "
                                "the start of another record",
                                what, kSeparatorLine));
    }
    return {};
}

std::optional<std::string> fileExportRecord(const ExportedFile& file) {
    const std::string path = file.path.string();
    auto nameTags = nameTagText(file.path.filename().string());
    if (path.find('$') != std::string::npos ||
        (file.storedTag.empty() && file.storedMemo.empty() && !nameTags)) {
        return std::nullopt;
    }
    std::string record;
    if (!file.storedTag.empty()) {
        record += "文件Tag:" + file.storedTag + "\r\n";
    } else if (nameTags) {
        record += "文件Tag:" + *nameTags + "\r\n";
    }
    if (!file.storedMemo.empty()) {
        record += "文件Memo:" + file.storedMemo + "\r\n";
    }
    return pathLine(path) + codepage::encode(record) + std::string(kSeparatorLines);
}

std::optional<std::string> folderExportRecord(const std::filesystem::path& folder,
                                              std::string_view tag, std::string_view memo) {
    if (tag.empty() && memo.empty()) {
        return std::nullopt;
    }
    std::string text;
    if (!tag.empty()) {
        text += "目录Tag:" + std::string(tag) + "\r\n";
    }
    if (!memo.empty()) {
        text += "目录Memo:" + std::string(memo) + "\r\n";
    }
    return pathLine(folder.string()) + codepage::encode(text) + std::string(kSeparatorLines);
}

std::string exportDateText(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    return fmt::format("{}年{}月{}日", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::filesystem::path allDrivesExportFile(const std::filesystem::path& programFolder,
                                          std::string_view dateText) {
    return programFolder / "data" / fmt::format("{}{}.txt", kExportNameMarker, dateText);
}

std::filesystem::path folderExportFile(const std::filesystem::path& programFolder,
                                       const std::filesystem::path& folder, bool isMountPoint,
                                       std::string_view dateText) {
    auto clean = folder.lexically_normal();
    std::string title =
        clean.has_filename() ? clean.filename().string() : clean.parent_path().filename().string();
    if (isMountPoint) {
        title = (title.empty() ? std::string("root") : title) + "盘";
    }
    return programFolder / fmt::format("{}_{}{}.txt", title, kExportNameMarker, dateText);
}

}  // namespace qm
