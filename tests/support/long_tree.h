// A tree whose deepest objects have paths longer than the system takes (4,096 bytes), built for
// real with calls relative to open folders. root/<chain of folders>/ ends at 4,000 bytes; in it
// a file whose path passes 4,095 bytes and a folder "over…" that cannot be opened by path. The
// destructor removes the whole tree by names relative to open folders, since a removal by whole
// paths cannot reach it.
#pragma once

#include <filesystem>
#include <string>

namespace qm::test {

class LongTree {
public:
    explicit LongTree(const std::filesystem::path& root);
    ~LongTree();
    LongTree(const LongTree&) = delete;
    LongTree& operator=(const LongTree&) = delete;

    std::string longFile;
    std::string overFolder;

private:
    std::filesystem::path m_root;
};

}  // namespace qm::test
