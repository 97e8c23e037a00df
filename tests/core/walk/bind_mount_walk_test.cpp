// Walks over a tree holding bind mounts: a folder reached by a second path is walked once.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/walk/folder_walkers.h"
#include "core/walk/parallel_walker.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// root/a/one.txt, root/a/deep/two.txt, root/b/three.txt; root/b/again shows root/a and
// root/a/deep/loop shows root itself, so a walk that follows mounts blindly goes round.
class BindMountWalk : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeBytes(m_root / "a/one.txt", "1");
        test::writeBytes(m_root / "a/deep/two.txt", "2");
        test::writeBytes(m_root / "b/three.txt", "3");
        fs::create_directory(m_root / "b/again");
        fs::create_directory(m_root / "a/deep/loop");
        bind(m_root / "a", m_root / "b/again");
        bind(m_root, m_root / "a/deep/loop");
    }
    void TearDown() override {
        for (auto it = m_mounts.rbegin(); it != m_mounts.rend(); ++it) {
            ::umount2(it->c_str(), MNT_DETACH);
        }
    }
    void bind(const fs::path& from, const fs::path& onto) {
        if (::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            GTEST_SKIP() << "bind mounts are refused here (" << std::strerror(errno)
                         << "); the walk over them cannot be tried";
        }
        m_mounts.push_back(onto);
    }
    std::string root() const { return m_root.string(); }

    static std::vector<std::string> sorted(std::vector<std::string> list) {
        std::sort(list.begin(), list.end());
        return list;
    }
    // The file names found, each once: the walk went through every folder exactly once.
    static void expectEachFileOnce(const std::vector<std::string>& paths) {
        std::vector<std::string> names;
        for (const auto& path : paths) {
            names.push_back(fs::path(path).filename().string());
        }
        EXPECT_EQ(sorted(names), (std::vector<std::string>{"one.txt", "three.txt", "two.txt"}))
            << ::testing::PrintToString(paths);
    }

    test::TempDir m_dir;
    fs::path m_root = m_dir / "root";
    std::vector<fs::path> m_mounts;
};

TEST_F(BindMountWalk, fileWalkersListEveryFileOnce) {
    TextList found;
    FindFiles(root(), "*.*", found, true, false, true);
    expectEachFileOnce(found);

    std::vector<std::string> visited;
    forEachFilePreOrder(root(), [&](const std::string& path) { visited.push_back(path); });
    expectEachFileOnce(visited);

    std::vector<std::string> walked;
    WalkFiles(root(), "*", true, [&](const std::string& folder, const std::string& name) {
        walked.push_back(folder + name);
    });
    expectEachFileOnce(walked);
}

TEST_F(BindMountWalk, folderWalkListsEveryFolderOnce) {
    TextList folders;
    FindSubfolders(root(), folders, false, true);
    EXPECT_EQ(sorted(folders), (std::vector<std::string>{"a", "b", "deep"}));
}

TEST_F(BindMountWalk, parallelWalkWritesEveryFileOnce) {
    test::TempDir home;
    JobSlot slot{home.path()};
    ParallelWalker walker{slot, home / "temp_qmk.txt"};
    auto stats = walker.WalkFilesParallel(root());
    ASSERT_TRUE(stats.has_value()) << stats.error().message;
    EXPECT_EQ(stats->files, 3U);
    // root, a, deep, b; and, when a worker reaches a through b/again first, the folder that the
    // loop mount covers under a/deep: that path shows it bare, as a folder of its own.
    EXPECT_TRUE(stats->folders == 4U || stats->folders == 5U) << stats->folders;
}

}  // namespace
}  // namespace qm
