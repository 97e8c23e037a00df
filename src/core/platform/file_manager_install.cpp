#include "core/platform/file_manager_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "core/platform/thunar_actions.h"

namespace qm {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kLargestEntry = 1 << 20;

std::optional<std::string> readSmallFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kLargestEntry || ec) {
        return std::nullopt;
    }
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return n < 0 ? std::nullopt : std::optional(text);
}

mode_t wantedMode(bool executable) {
    return executable ? 0755 : 0644;
}

bool isCurrent(const IntegrationFile& f) {
    struct stat st {};
    if (::lstat(f.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_mode & 07777) != wantedMode(f.executable)) {
        return false;
    }
    return readSmallFile(f.path) == f.bytes;
}

// A sibling temporary renamed over the file, so a reader never sees half of it.
Result<void> writeWhole(const IntegrationFile& f) {
    std::error_code ec;
    fs::create_directories(f.path.parent_path(), ec);
    fs::path temp = f.path;
    temp += ".quillpeek-new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::unexpected(errorFromErrno(errno, f.path.string()));
    }
    bool ok = ::write(fd, f.bytes.data(), f.bytes.size()) == static_cast<ssize_t>(f.bytes.size());
    ok = ok && ::fchmod(fd, wantedMode(f.executable)) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), f.path.c_str()) != 0) {
        Error error = errorFromErrno(errno, f.path.string());
        ::unlink(temp.c_str());
        return std::unexpected(error);
    }
    return {};
}

void place(const IntegrationFile& f, IntegrationOutcome& out) {
    if (isCurrent(f)) {
        out.unchanged.push_back(f.path);
        return;
    }
    auto old = readSmallFile(f.path);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(f.path, ec)) && (!old || !isOurEntry(*old))) {
        out.leftAlone.push_back(f.path);  // the user's own file of that name
        return;
    }
    if (auto written = writeWhole(f); written) {
        out.written.push_back(f.path);
    } else {
        out.errors.push_back(written.error());
    }
}

void removeEarlierEntries(const std::vector<IntegrationFile>& current,
                          const IntegrationFolders& folders, IntegrationOutcome& out) {
    for (const auto& folder : entryFolders(folders)) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const fs::path& p = entry.path();
            bool wanted = std::ranges::any_of(current, [&](const auto& f) { return f.path == p; });
            auto text = wanted ? std::nullopt : readSmallFile(p);
            if (text && isOurEntry(*text)) {
                if (::unlink(p.c_str()) == 0) {
                    out.removed.push_back(p);
                } else {
                    out.errors.push_back(errorFromErrno(errno, p.string()));
                }
            }
        }
    }
}

void placeThunarActions(const fs::path& program, const IntegrationFolders& folders,
                        IntegrationOutcome& out) {
    fs::path file = thunarActionsFile(folders.configHome);
    std::error_code ec;
    bool exists = fs::exists(fs::symlink_status(file, ec));
    auto existing = exists ? readSmallFile(file) : std::nullopt;
    auto text = (exists && !existing) ? std::nullopt : withQuillpeekActions(existing, program);
    if (!text) {
        out.leftAlone.push_back(file);
        return;
    }
    IntegrationFile f{file, *text, false};
    if (existing == *text) {
        out.unchanged.push_back(file);
    } else if (auto written = writeWhole(f); written) {
        out.written.push_back(file);
    } else {
        out.errors.push_back(written.error());
    }
}

}  // namespace

IntegrationOutcome installFileManagerEntries(const fs::path& program,
                                             const IntegrationFolders& folders) {
    IntegrationOutcome out;
    auto files = integrationFiles(program, folders);
    removeEarlierEntries(files, folders, out);
    for (const auto& f : files) {
        place(f, out);
    }
    placeThunarActions(program, folders, out);
    return out;
}

}  // namespace qm
