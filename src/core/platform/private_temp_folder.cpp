/*
 * Creates and clears per-process private folders under the temporary folder. create builds
 * "<prefix><pid>-XXXXXX" and lets mkdtemp fill in the six X, and the destructor removes the whole
 * tree. removeStale, run at a later start, parses each matching name back to its pid with ownerOf
 * and removes the folders whose process no longer exists.
 */
#include "core/platform/private_temp_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <optional>

#include <cerrno>
#include <string>
#include <vector>

#include "core/platform/log.h"
#include "core/platform/process_handle.h"

namespace qm {

namespace {

Result<std::filesystem::path> baseFolder(const std::filesystem::path& parent) {
    std::error_code ec;
    std::filesystem::path base = parent.empty() ? std::filesystem::temp_directory_path(ec) : parent;
    if (ec) {
        return std::unexpected(errorFromErrno(ec.value(), {}, "cannot find the temporary folder"));
    }
    return base;
}

// The owning process of a folder named "<prefix><pid>-XXXXXX"; nullopt for any other name.
std::optional<pid_t> ownerOf(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    pid_t pid = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    std::string_view rest(end, static_cast<size_t>(name.data() + name.size() - end));
    // The tail must be exactly '-' plus the six characters mkdtemp chose. With prefix "p-",
    // "p-1234-Ab3xYz" gives 1234, while "p-1234-Ab3" or "p-0-Ab3xYz" give nullopt.
    if (ec != std::errc() || pid <= 0 || rest.size() != 7 || rest.front() != '-') {
        return std::nullopt;
    }
    return pid;
}

bool isStale(const std::filesystem::path& folder, pid_t owner) {
    struct stat st {};
    // lstat keeps a link from passing as a folder, and a folder of this process is never stale. A
    // folder whose pid now belongs to a running process is kept, because open then finds that
    // process.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           owner != ::getpid() && !ProcessHandle::open(owner);
}

}  // namespace

std::size_t PrivateTempFolder::removeStale(std::string_view prefix,
                                           const std::filesystem::path& parent) {
    auto base = baseFolder(parent);
    if (!base) {
        return 0;
    }
    std::size_t removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(*base, ec)) {
        auto owner = ownerOf(entry.path().filename().string(), prefix);
        // remove_all takes links inside as links: nothing outside the folder goes.
        if (owner && isStale(entry.path(), *owner) &&
            std::filesystem::remove_all(entry.path(), ec) > 0 && !ec) {
            ++removed;
        }
    }
    return removed;
}

Result<std::unique_ptr<PrivateTempFolder>> PrivateTempFolder::create(
    std::string_view prefix, const std::filesystem::path& parent) {
    auto found = baseFolder(parent);
    if (!found) {
        return std::unexpected(found.error());
    }
    const std::filesystem::path& base = *found;
    std::string pattern =
        (base / (std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp rewrites the X in place, so it needs a writable, terminated copy of the pattern;
    // afterwards the buffer holds the real name that the object keeps.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp creates the folder with mode 0700 under a name nobody could have taken before.
    if (::mkdtemp(buffer.data()) == nullptr) {
        return std::unexpected(
            errorFromErrno(errno, base.string(), "cannot create a private temporary folder"));
    }
    // The constructor is private, so the object is made with new here rather than through
    // make_unique.
    return std::unique_ptr<PrivateTempFolder>(new PrivateTempFolder(buffer.data()));
}

PrivateTempFolder::~PrivateTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
    // A destructor cannot return the failure, so it is logged and the leftover folder can be seen.
    if (ec) {
        logError("removing the private temporary folder",
                 Error{ErrorCode::Io, ec.message(), m_path.string()});
    }
}

}  // namespace qm
