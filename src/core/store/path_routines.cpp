/*
 * Splits '/'-separated path text at its last separator and asks std::filesystem what an object is.
 * The string routines work only on the text, except folderOfPath, which checks whether the path is
 * an existing folder. The filesystem queries use error_code overloads, so a failed query becomes
 * false or a NotFound result instead of an exception. Only holderAndName makes the path absolute
 * and lexically normal before splitting, so relative paths and "." or ".." elements are resolved
 * first.
 */
#include "core/store/path_routines.h"

#include <cstring>
#include <optional>

namespace qm {

namespace {

// Everything after the last '/', or the whole text when there is none: '/a/b.txt' gives 'b.txt',
// and '/a/' gives ''.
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
        // Removes exactly the suffix that extension() finds in the same element: 'b.tar.gz'
        // becomes 'b.tar'.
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
        return fail(ErrorCode::NotFound, "no such file or folder", object.string());
    }
    return std::filesystem::is_directory(status) ? ObjectKind::Folder : ObjectKind::File;
}

std::pair<std::filesystem::path, std::string> holderAndName(const std::filesystem::path& object) {
    std::error_code ec;
    const std::filesystem::path full =
        object.is_absolute() ? object : std::filesystem::absolute(object, ec);
    std::string text = full.lexically_normal().string();
    // A lone '/' is kept so the root can still be recognised below; '/a/b/' is cut to '/a/b'.
    while (text.size() > 1 && text.back() == kSeparator) {
        text.pop_back();
    }
    size_t slash = text.rfind(kSeparator);
    // The npos case is text without any '/'; the second case is the root '/' kept above, whose
    // slash is its last character.
    if (slash == std::string::npos || slash + 1 == text.size()) {
        return {{}, {}};
    }
    // '/a' has its slash at 0, so its holder becomes '/' rather than ''.
    std::string holder = slash == 0 ? std::string(1, kSeparator) : text.substr(0, slash);
    return {std::filesystem::path(holder), text.substr(slash + 1)};
}

}  // namespace qm
