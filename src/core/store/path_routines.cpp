#include "core/store/path_routines.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace qm {

namespace {

constexpr const char* kNtfsAttributeName = "system.ntfs_attrib";

std::string_view lastElement(std::string_view path) {
    size_t slash = path.rfind(kSeparator);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string parentFolder(std::string_view path) {
    if (!path.empty() && path.back() == kSeparator) {
        path.remove_suffix(1);
    }
    size_t slash = path.rfind(kSeparator);
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string folderOfPath(std::string_view path) {
    if (isFolder(std::filesystem::path(path))) {
        return std::string(path);
    }
    size_t slash = path.rfind(kSeparator);
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string fileName(std::string_view path, bool keepExtension) {
    std::string_view name = lastElement(path);
    if (!keepExtension) {
        name.remove_suffix(extension(name).size());
    }
    return std::string(name);
}

std::string extension(std::string_view path) {
    std::string_view name = lastElement(path);
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

bool isFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

Result<ObjectKind> objectKind(const std::filesystem::path& object) {
    std::error_code ec;
    auto status = std::filesystem::status(object, ec);
    if (ec || !std::filesystem::exists(status)) {
        return fail(ErrorCode::NotFound, object.string() + ": no such file or folder");
    }
    return std::filesystem::is_directory(status) ? ObjectKind::Folder : ObjectKind::File;
}

std::pair<std::filesystem::path, std::string> holderAndName(const std::filesystem::path& object) {
    std::error_code ec;
    const std::filesystem::path full =
        object.is_absolute() ? object : std::filesystem::absolute(object, ec);
    std::string text = full.lexically_normal().string();
    while (text.size() > 1 && text.back() == kSeparator) {
        text.pop_back();
    }
    size_t slash = text.rfind(kSeparator);
    if (slash == std::string::npos || slash + 1 == text.size()) {
        return {{}, {}};
    }
    std::string holder = slash == 0 ? std::string(1, kSeparator) : text.substr(0, slash);
    return {std::filesystem::path(holder), text.substr(slash + 1)};
}

Result<void> createEmptyFile(const std::filesystem::path& file, std::uint64_t size) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            return std::unexpected(errorFromErrno(ec.value(), file.parent_path().string()));
        }
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(errorFromErrno(errno, file.string()));
    }
    int e = ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
    if (::close(fd) != 0 && e == 0) {
        e = errno;
    }
    if (e != 0) {
        ::unlink(file.c_str());
        return std::unexpected(errorFromErrno(e, file.string()));
    }
    return {};
}

std::optional<std::uint32_t> ntfsAttributes(const std::filesystem::path& path) {
    std::uint32_t bits = 0;
    ssize_t got = ::getxattr(path.c_str(), kNtfsAttributeName, &bits, sizeof bits);
    if (got != static_cast<ssize_t>(sizeof bits)) {
        return std::nullopt;
    }
    return bits;  // ntfs-3g gives the value in the machine's byte order
}

Result<void> clearAttributes(const std::filesystem::path& path, std::uint32_t bits) {
    std::uint32_t current = 0;
    ssize_t got = ::getxattr(path.c_str(), kNtfsAttributeName, &current, sizeof current);
    if (got < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return std::unexpected(errorFromErrno(errno, path.string()));
    }
    if (got != static_cast<ssize_t>(sizeof current) || (current & bits) == 0) {
        return {};  // no such attributes on this volume, or nothing to clear
    }
    std::uint32_t cleared = current & ~bits;
    if (::setxattr(path.c_str(), kNtfsAttributeName, &cleared, sizeof cleared, 0) != 0) {
        return std::unexpected(errorFromErrno(errno, path.string() + " (attributes)"));
    }
    return {};
}

}  // namespace qm
