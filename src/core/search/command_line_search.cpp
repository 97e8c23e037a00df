#include "core/search/command_line_search.h"

#include <fmt/format.h>

#include <cmath>

#include "core/platform/file_status.h"
#include "core/search/record_reading.h"
#include "core/search/tag_matcher.h"
#include "core/walk/folder_walkers.h"

namespace qm {

namespace {

constexpr double kProgressTolerance = 1e-7;

CommandLineMode modeOf(std::string_view option) {
    if (option == "/f") {
        return CommandLineMode::FileTags;
    }
    if (option == "/c") {
        return CommandLineMode::FolderTags;
    }
    if (option == "/m") {
        return CommandLineMode::FileMemos;
    }
    return CommandLineMode::None;
}

// Counts the objects first so the progress points are known, then walks again: the same order
// as one listing, without holding every path of a whole volume in memory.
std::size_t countFiles(const std::string& folder, const WalkContext& context) {
    std::size_t n = 0;
    forEachFilePreOrder(
        folder, [&](const std::string&) { ++n; }, context);
    return n;
}

class Progress {
public:
    Progress(std::size_t total, const CommandLineControl& control)
        : m_total(total), m_control(control) {}
    void step(const std::string& object) {
        ++m_done;
        if (m_control.onObject) {
            m_control.onObject(object);
        }
        if (m_control.progress && m_done <= m_total && isProgressPoint(m_done, m_total)) {
            m_control.progress(progressPercent(m_done, m_total));
        }
    }

private:
    std::size_t m_total;
    std::size_t m_done = 0;
    const CommandLineControl& m_control;
};

void searchFiles(const CommandLineSearch& search, StreamStore& streams,
                 const CommandLineControl& control, std::vector<ResultRow>& rows) {
    const WalkContext context{control.reader, {}, control.stop};
    Progress progress(countFiles(search.folder, context), control);
    const TagMatcher matcher(search.texts, {});
    const bool memos = search.mode == CommandLineMode::FileMemos;
    const std::string keyword = search.texts.empty() ? std::string() : search.texts.front();
    forEachFilePreOrder(
        search.folder,
        [&](const std::string& path) {
            progress.step(path);
            if (memos) {
                std::string memo = search_detail::readFileMemo(streams, path);
                if (!memo.empty() && containsText(memo, keyword)) {
                    rows.push_back(fileRow(path, {}, lastWriteTime(path)));
                }
                return;
            }
            std::string record = search_detail::readFileRecord(streams, path);
            if (matcher.matches(record)) {
                rows.push_back(
                    fileRow(path, search_detail::tidyRecord(record), lastWriteTime(path)));
            }
        },
        context);
}

void searchFolders(const CommandLineSearch& search, FileIo& files,
                   const CommandLineControl& control, std::vector<ResultRow>& rows) {
    TextList folders;
    ListChildFolders(search.folder, folders, true, false,
                     WalkContext{control.reader, {}, control.stop});
    Progress progress(folders.size(), control);
    const TagMatcher matcher(search.texts, {});
    for (const auto& folder : folders) {
        if (control.stop.stop_requested()) {
            return;
        }
        progress.step(folder);
        std::string record = search_detail::readFolderRecord(files, folder);
        if (matcher.matches(record)) {
            rows.push_back(
                folderRow(folder, search_detail::tidyRecord(record), lastWriteTime(folder)));
        }
    }
}

}  // namespace

std::optional<CommandLineSearch> parseCommandLineSearch(
    const std::vector<std::string>& arguments, const std::filesystem::path& programFolder) {
    if (arguments.size() < 3) {
        return std::nullopt;
    }
    CommandLineSearch search;
    search.mode = modeOf(arguments[0]);
    search.folder = arguments[1] == kDefpath ? defpathFolder(programFolder).string() : arguments[1];
    search.texts.assign(arguments.begin() + 2, arguments.end());
    return search;
}

std::filesystem::path defpathFolder(const std::filesystem::path& programFolder) {
    std::filesystem::path here = std::filesystem::absolute(programFolder).lexically_normal();
    std::optional<DeviceId> device = deviceOf(here);
    while (!device && here.has_relative_path()) {
        here = here.parent_path();  // the program folder may not exist yet
        device = deviceOf(here);
    }
    while (here.has_relative_path()) {
        std::filesystem::path parent = here.parent_path();
        if (deviceOf(parent) != device.value_or(0)) {
            break;
        }
        here = parent;
    }
    return here;
}

bool isProgressPoint(std::size_t i, std::size_t n) {
    if (n == 0 || i == 0) {
        return false;
    }
    const double step = static_cast<double>(n) / 20.0;
    const double remainder = std::fmod(static_cast<double>(i), step);
    // A remainder just below the step is a multiple that rounding moved: 3 objects make the
    // step 0.15, and 3 mod 0.15 comes out a hair under 0.15.
    return remainder <= kProgressTolerance || step - remainder <= kProgressTolerance;
}

double progressPercent(std::size_t i, std::size_t n) {
    return n == 0 ? 0.0 : 100.0 * static_cast<double>(i) / static_cast<double>(n);
}

std::string progressText(double percent) {
    std::string number = fmt::format("{:.6f}", percent);
    while (number.ends_with('0')) {
        number.pop_back();
    }
    if (number.ends_with('.')) {
        number.pop_back();
    }
    return "当前进度：" + number + " %";
}

Result<std::vector<ResultRow>> runCommandLineSearch(const CommandLineSearch& search,
                                                    StreamStore& streams, FileIo& files,
                                                    const CommandLineControl& control) {
    std::vector<ResultRow> rows;
    UnreadableFolders unreadable(control.reader);
    CommandLineControl noting = control;
    noting.reader = &unreadable;
    switch (search.mode) {
        case CommandLineMode::FileTags:
        case CommandLineMode::FileMemos:
            searchFiles(search, streams, noting, rows);
            break;
        case CommandLineMode::FolderTags:
            searchFolders(search, files, noting, rows);
            break;
        case CommandLineMode::None:
            break;
    }
    if (control.unreadable != nullptr) {
        *control.unreadable = unreadable.take();
    }
    if (control.stop.stop_requested()) {
        return fail(ErrorCode::Cancelled, "the search was stopped");
    }
    return rows;
}

}  // namespace qm
