#include "core/platform/file_manager_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "core/platform/earlier_entries.h"
#include "core/platform/temporary_sibling.h"
#include "core/platform/thunar_actions.h"

namespace qm {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kLargestEntry = 1 << 20;

// A regular file's text; nullopt for anything else, a link included: we never write links, so
// a link is never one of our files.
std::optional<std::string> readSmallFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uintmax_t>(st.st_size) <= kLargestEntry) {
        text.emplace();
        char buffer[8192];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            text->append(buffer, static_cast<size_t>(n));
        }
        if (n < 0) {
            text.reset();
        }
    }
    ::close(fd);
    return text;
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

// A fresh sibling temporary renamed over the file, so a reader never sees half of it and a link
// planted beside the file redirects nothing.
Result<void> writeWhole(const fs::path& file, std::string_view bytes, mode_t mode) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    auto temp = createTemporarySibling(file, 0600);
    if (!temp) {
        return std::unexpected(temp.error());
    }
    bool ok = ::write(temp->fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ok && ::fchmod(temp->fd, mode) == 0;
    ok = ::close(temp->fd) == 0 && ok;
    if (!ok || ::rename(temp->path.c_str(), file.c_str()) != 0) {
        Error error = errorFromErrno(errno, file.string());
        ::unlink(temp->path.c_str());
        return std::unexpected(error);
    }
    return {};
}

// Ours: it opens with our header, or it is exactly what the previous release wrote.
bool isOurs(std::string_view text, const fs::path& program, const IntegrationFolders& folders) {
    return isOurEntry(text) || isEarlierReleaseEntry(text, program, folders);
}

void place(const IntegrationFile& f, const fs::path& program, const IntegrationFolders& folders,
           IntegrationOutcome& out) {
    if (isCurrent(f)) {
        out.unchanged.push_back(f.path);
        return;
    }
    auto old = readSmallFile(f.path);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(f.path, ec)) && (!old || !isOurs(*old, program, folders))) {
        out.leftAlone.push_back(f.path);  // the user's own file of that name
        return;
    }
    if (auto written = writeWhole(f.path, f.bytes, wantedMode(f.executable)); written) {
        out.written.push_back(f.path);
    } else {
        out.errors.push_back(written.error());
    }
}

// Removes our entry files in the entry folders other than those of `kept`.
void removeOurEntries(const std::vector<IntegrationFile>& kept, const fs::path& program,
                      const IntegrationFolders& folders, IntegrationOutcome& out) {
    for (const auto& folder : entryFolders(folders)) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const fs::path& p = entry.path();
            bool wanted = std::ranges::any_of(kept, [&](const auto& f) { return f.path == p; });
            auto text = wanted ? std::nullopt : readSmallFile(p);
            if (text && isOurs(*text, program, folders)) {
                if (::unlink(p.c_str()) == 0) {
                    out.removed.push_back(p);
                } else {
                    out.errors.push_back(errorFromErrno(errno, p.string()));
                }
            }
        }
    }
}

// The file to edit for the actions file: the file itself, or, when it is a link (a dotfiles
// setup), the file it points to, so that the link stays a link. nullopt when it points nowhere.
std::optional<fs::path> actionsFileToEdit(const fs::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return file;
    }
    std::error_code ec;
    fs::path target = fs::canonical(file, ec);
    return ec ? std::nullopt : std::optional(target);
}

mode_t modeOr(const fs::path& file, mode_t fallback) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : fallback;
}

// Rewrites the actions file with `change` applied to its text (nullopt: no file yet); a text the
// change refuses, or an object that is not a regular file, is left alone.
template <typename Change>
void editThunarActions(const IntegrationFolders& folders, IntegrationOutcome& out, Change change) {
    const fs::path file = thunarActionsFile(folders.configHome);
    auto real = actionsFileToEdit(file);
    std::error_code ec;
    bool exists = real && fs::exists(fs::symlink_status(*real, ec));
    auto existing = exists ? readSmallFile(*real) : std::nullopt;
    auto text = (!real || (exists && !existing)) ? std::nullopt : change(existing);
    if (!text) {
        out.leftAlone.push_back(file);
        return;
    }
    if (existing == *text) {
        out.unchanged.push_back(file);
    } else if (auto written = writeWhole(*real, *text, modeOr(*real, 0644)); written) {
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
    removeOurEntries(files, program, folders, out);
    for (const auto& f : files) {
        place(f, program, folders, out);
    }
    editThunarActions(folders, out, [&](const std::optional<std::string>& existing) {
        return withQuillpeekActions(existing, program);
    });
    return out;
}

IntegrationOutcome uninstallFileManagerEntries(const fs::path& program,
                                               const IntegrationFolders& folders) {
    IntegrationOutcome out;
    removeOurEntries({}, program, folders, out);
    editThunarActions(folders, out, [](const std::optional<std::string>& existing) {
        return existing ? withoutQuillpeekActions(*existing) : std::nullopt;
    });
    return out;
}

}  // namespace qm
