/*
 * Builds the rows of the result list and the path texts they are made from. fileRow splits a path
 * at its last "/" into name, folder and extension, while folderRow keeps the whole path. Both fill
 * the two time fields from one optional last-write time. sortNewestFirst orders the finished list.
 */
#include "core/search/result_row.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/platform/file_status.h"
#include "core/walk/title_of_path.h"

namespace qm {

// tm_year counts from 1900 and tm_mon from 0, so for 2021-03-04 they arrive as 121 and 2 before
// the offsets.
std::string timeText(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return fmt::format("{}-{:02}-{:02} {:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

std::optional<std::time_t> lastWriteTime(const std::string& path) {
    return modifiedTime(path);
}

namespace {

void setTime(ResultRow& row, std::optional<std::time_t> lastWrite) {
    row.lastWrite = lastWrite;
    // A missing time leaves both time fields empty, which puts the row last when sorted.
    row.timeText = lastWrite ? timeText(*lastWrite) : std::string();
}

}  // namespace

ResultRow fileRow(std::string_view path, std::string tags, std::optional<std::time_t> lastWrite) {
    ResultRow row;
    row.kind = ObjectKind::File;
    row.name = fileNameOf(path);
    row.folder = folderOfFile(path);
    row.type = extensionOf(path);
    row.tags = std::move(tags);
    setTime(row, lastWrite);
    return row;
}

ResultRow folderRow(std::string_view path, std::string tags, std::optional<std::time_t> lastWrite) {
    ResultRow row;
    row.kind = ObjectKind::Folder;
    row.name = TitleOfPath(path);
    row.folder = std::string(path);
    row.type = std::string(kFolderTypeText);
    row.tags = std::move(tags);
    setTime(row, lastWrite);
    return row;
}

void sortNewestFirst(std::vector<ResultRow>& rows) {
    // Each path is built once and kept with its index, so the comparator does not rebuild it and
    // each row is moved only once, after the sort.
    std::vector<std::pair<std::string, std::size_t>> paths;
    paths.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        paths.emplace_back(rows[i].path(), i);
    }
    std::sort(paths.begin(), paths.end(), [&](const auto& a, const auto& b) {
        const auto& ta = rows[a.second].lastWrite;
        const auto& tb = rows[b.second].lastWrite;
        // Rows with a time come before rows without one; two rows without times fall through to
        // path order.
        if (ta.has_value() != tb.has_value()) {
            return ta.has_value();
        }
        if (ta && *ta != *tb) {
            return *ta > *tb;
        }
        // Equal paths fall back to the original index, so the order is total and repeatable.
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    std::vector<ResultRow> sorted;
    sorted.reserve(rows.size());
    for (const auto& entry : paths) {
        sorted.push_back(std::move(rows[entry.second]));
    }
    rows = std::move(sorted);
}

std::string fileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string folderOfFile(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string extensionOf(std::string_view path) {
    const std::string name = fileNameOf(path);
    const std::size_t dot = name.rfind('.');
    // The dot is sought only in the last element: "/a.d/b" has no extension, and "x.tar.gz" gives
    // ".gz".
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string parentFolderOf(std::string_view path) {
    // Only one trailing "/" is dropped: "/a/b/" gives "/a/".
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    return folderOfFile(path);
}

}  // namespace qm
