/*
 * Chooses and fills a freedesktop-style trash. trashCanFor compares the object's device with that
 * of the home trash, or of its nearest existing ancestor, to pick the home trash. Otherwise it
 * climbs to the volume's top folder and uses .Trash/$uid or .Trash-$uid, creating the trash, files
 * and info folders owner-only. moveIntoTrash then reserves a name by exclusively creating its
 * .trashinfo with the original path and date, and renames the object into files without replacing
 * anything, removing the info file if that fails.
 */
#include "core/platform/trash_can.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <linux/fs.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace qm {

namespace {

namespace fs = std::filesystem;

Error systemError(const fs::path& path, std::string_view action) {
    return errorFromErrno(errno, path.string(), action);
}

// Only absolute values count; an unset, empty or relative variable falls through to the next
// source.
std::optional<fs::path> absoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

// Tries XDG_DATA_HOME first, then HOME/.local/share, then the password database's home folder.
Result<fs::path> dataHome() {
    if (auto data = absoluteEnvironment("XDG_DATA_HOME")) {
        return *data;
    }
    if (auto home = absoluteEnvironment("HOME")) {
        return *home / ".local/share";
    }
    const passwd* user = ::getpwuid(::getuid());
    if (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
        return fs::path(user->pw_dir) / ".local/share";
    }
    return fail(ErrorCode::NotFound, "no home folder is known (HOME is not an absolute path)");
}

std::optional<dev_t> deviceOfFolder(const fs::path& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 ? std::optional(st.st_dev) : std::nullopt;
}

// The volume a folder is or would be on: that of its nearest existing ancestor.
std::optional<dev_t> wouldBeDevice(fs::path folder) {
    for (;;) {
        if (auto device = deviceOfFolder(folder)) {
            return device;
        }
        // The root is its own parent, so the climb stops there if even / cannot be stat'ed.
        if (folder == folder.parent_path()) {
            return std::nullopt;
        }
        folder = folder.parent_path();
    }
}

// A trash folder: created with mode 0700 when missing, and then it must be a real folder (no
// link) of this user.
Result<void> ensureOwnFolder(const fs::path& folder) {
    // EEXIST is tolerated because the checks below decide whether an existing entry is acceptable.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::unexpected(systemError(folder, "cannot create the trash folder"));
    }
    struct stat st {};
    // lstat sees a link with the folder's name as a link, and it is refused even when it points to
    // a folder.
    if (::lstat(folder.c_str(), &st) != 0) {
        return std::unexpected(systemError(folder, "cannot read the trash folder"));
    }
    if (!S_ISDIR(st.st_mode)) {
        return fail(ErrorCode::AccessDenied,
                    "is not a folder (a link or a file); the trash is never used through it",
                    folder.string());
    }
    if (st.st_uid != ::getuid()) {
        return fail(ErrorCode::AccessDenied, "belongs to another user; not used as a trash",
                    folder.string());
    }
    return {};
}

Result<TrashCan> prepare(const fs::path& trash, const fs::path& topFolder) {
    // The trash folder is checked before its files and info children are made inside it.
    for (const fs::path& folder : {trash, trash / "files", trash / "info"}) {
        if (auto made = ensureOwnFolder(folder); !made) {
            return std::unexpected(made.error());
        }
    }
    return TrashCan{trash / "files", trash / "info", topFolder};
}

// Missing folders of the data home are created with mode 0700; existing ones keep theirs.
Result<void> createDataHome(const fs::path& folder) {
    // Any path stat reaches ends the recursion. Otherwise the missing parents are created first,
    // outermost first.
    if (deviceOfFolder(folder)) {
        return {};
    }
    if (folder != folder.parent_path()) {
        if (auto parent = createDataHome(folder.parent_path()); !parent) {
            return parent;
        }
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::unexpected(systemError(folder, "cannot create the folder of the home trash"));
    }
    return {};
}

Result<TrashCan> homeTrash(const fs::path& data) {
    if (auto made = createDataHome(data); !made) {
        return std::unexpected(made.error());
    }
    return prepare(data / "Trash", {});
}

// The topmost folder above `folder` on the same volume: the volume's mount point.
fs::path topFolderOf(fs::path folder, dev_t device) {
    // Climbs while the parent is on the same device: with /mnt/usb mounted, /mnt/usb/a/b stops at
    // /mnt/usb.
    while (folder != folder.parent_path() && deviceOfFolder(folder.parent_path()) == device) {
        folder = folder.parent_path();
    }
    return folder;
}

bool isStickyFolder(const fs::path& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
}

Result<TrashCan> volumeTrash(const fs::path& top) {
    const std::string uid = std::to_string(::getuid());
    // The shared .Trash is used only when it is a sticky real folder. If its per-user folder
    // cannot be prepared (wrong owner, a link), .Trash-$uid is tried instead.
    if (isStickyFolder(top / ".Trash")) {
        if (auto can = prepare(top / ".Trash" / uid, top)) {
            return can;
        }
    }
    return prepare(top / (".Trash-" + uid), top);
}

// The path as a URL path: every byte outside the unreserved set and "/" percent-encoded.
std::string escapedPath(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        // Letters, digits, -_.~ and / pass through; a space becomes %20.
        if (std::isalnum(c) != 0 || std::string_view("-_.~/").find(char(c)) != std::string::npos) {
            out += char(c);
        } else {
            out += fmt::format("%{:02X}", c);
        }
    }
    return out;
}

std::string infoText(const TrashCan& can, const fs::path& object) {
    // The home trash stores the absolute path, and a volume trash stores it relative to the top
    // folder: /mnt/usb/docs/a.txt becomes docs/a.txt.
    const fs::path stored =
        can.topFolder.empty() ? object : object.lexically_relative(can.topFolder);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return fmt::format("[Trash Info]\nPath={}\nDeletionDate={}\n", escapedPath(stored.string()),
                       date);
}

std::string candidateName(const fs::path& object, int number) {
    // Number 1 is the plain name; later numbers go before the extension, so report.pdf becomes
    // report.2.pdf, report.3.pdf and so on.
    if (number == 1) {
        return object.filename().string();
    }
    return fmt::format("{}.{}{}", object.stem().string(), number, object.extension().string());
}

bool entryExists(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

Result<void> writeAll(int fd, const std::string& text, const fs::path& file) {
    if (::write(fd, text.data(), text.size()) != ssize_t(text.size()) || ::fsync(fd) != 0) {
        return std::unexpected(systemError(file, "cannot write the trash information"));
    }
    return {};
}

// Claims a name: its info file created exclusively (O_EXCL, no link followed) and written.
Result<fs::path> claimInfoFile(const TrashCan& can, const fs::path& object, std::string& name) {
    for (int number = 1; number < 10000; ++number) {
        name = candidateName(object, number);
        const fs::path info = can.info / (name + ".trashinfo");
        const int fd =
            ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // The name is taken by another trashing, so the next number is tried.
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            return std::unexpected(systemError(info, "cannot create the trash information"));
        }
        auto written = writeAll(fd, infoText(can, object), info);
        ::close(fd);
        // A free info name does not prove files/NAME is free. If that entry exists, the info file
        // is removed and the next number is tried.
        if (written && !entryExists(can.files / name)) {
            return info;
        }
        ::unlink(info.c_str());
        if (!written) {
            return std::unexpected(written.error());
        }
    }
    return fail(ErrorCode::Io, "no free name in the trash", object.string());
}

// A rename that never replaces: RENAME_NOREPLACE where the volume has it, else checked first.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    // renameat2 is called through syscall. EINVAL (flag not supported there) or ENOSYS (kernel
    // without the call) falls back to an existence check followed by a plain rename.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) ==
        0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (entryExists(to)) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

Result<TrashCan> trashCanFor(const fs::path& object) {
    if (!object.is_absolute()) {
        return fail(ErrorCode::InvalidArgument, "a path to trash must be absolute",
                    object.string());
    }
    struct stat st {};
    if (::lstat(object.c_str(), &st) != 0) {
        return std::unexpected(systemError(object, {}));
    }
    auto data = dataHome();
    if (!data) {
        return std::unexpected(data.error());
    }
    // An object on the device where the home trash is or would be goes to the home trash.
    if (wouldBeDevice(*data / "Trash") == st.st_dev) {
        return homeTrash(*data);
    }
    std::error_code error;
    // The parent is canonicalised so that links in the path do not mislead the climb; the object
    // itself is not resolved, so a link is trashed as itself.
    const fs::path top = topFolderOf(fs::canonical(object.parent_path(), error), st.st_dev);
    // If the top folder reached is not on the object's device, no volume trash is tried.
    if (deviceOfFolder(top) != st.st_dev) {
        return fail(ErrorCode::NotFound, "no trash on this object's volume", object.string());
    }
    return volumeTrash(top);
}

Result<fs::path> moveIntoTrash(const TrashCan& can, const fs::path& object) {
    std::string name;
    // `name` receives the claimed NAME, which also names the object's place under files.
    auto info = claimInfoFile(can, object, name);
    if (!info) {
        return std::unexpected(info.error());
    }
    const fs::path target = can.files / name;
    // Because the rename never replaces, an entry that reaches files/NAME in the meantime makes it
    // fail instead of being overwritten.
    if (const int e = renameNoReplace(object, target); e != 0) {
        ::unlink(info->c_str());
        return std::unexpected(errorFromErrno(e, object.string(), "cannot move to the trash"));
    }
    return target;
}

}  // namespace qm
