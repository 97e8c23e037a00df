/*
 * Builds a chain of folders named 'd…' until the path string reaches 4,000 bytes, working only
 * through open folder descriptors so that no call ever needs the whole path. It then puts a
 * long-named file and folder in the deepest folder, and teardown walks the same tree depth-first
 * through descriptors.
 */
#include "support/long_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace qm::test {

namespace {

void removeBelow(int fd) {
    if (fd < 0) {
        return;
    }
    std::vector<std::pair<std::string, bool>> entries;
    // fdopendir takes over the descriptor it is given, so a duplicate goes in and closedir leaves
    // fd open for the removals below.
    if (DIR* dir = ::fdopendir(::dup(fd))) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                entries.emplace_back(name, entry->d_type == DT_DIR);
            }
        }
        ::closedir(dir);
    }
    // All names are gathered before any removal, so the listing is never read while it changes; a
    // subfolder is emptied before it is removed, because AT_REMOVEDIR needs an empty folder.
    for (const auto& [name, isFolder] : entries) {
        if (isFolder) {
            removeBelow(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        ::unlinkat(fd, name.c_str(), isFolder ? AT_REMOVEDIR : 0);
    }
    ::close(fd);
}

}  // namespace

LongTree::LongTree(const std::filesystem::path& root) : m_root(root) {
    std::filesystem::create_directories(root);
    std::string path = root.string();
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd >= 0 && path.size() < 4000) {
        // Names are 200 bytes long, and the last one is cut to fit: with the path at 3,900 bytes
        // the name is 99 bytes, which with its separator brings the path to exactly 4,000 and ends
        // the loop.
        std::string name(std::min<std::size_t>(200, 4000 - path.size() - 1), 'd');
        ::mkdirat(fd, name.c_str(), 0755);
        int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = child;
        path += "/" + name;
    }
    const std::string fileName(150, 'f');
    ::close(::openat(fd, fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const std::string overName = "over" + std::string(150, 'o');
    ::mkdirat(fd, overName.c_str(), 0755);
    ::close(fd);
    longFile = path + "/" + fileName;
    overFolder = path + "/" + overName;
}

LongTree::~LongTree() {
    removeBelow(::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace qm::test
