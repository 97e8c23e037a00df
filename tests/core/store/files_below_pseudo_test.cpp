// The walk below a folder, over a tree holding a mount of /proc's filesystem: it is not entered.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "core/store/files_below.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// The test mounts a real proc filesystem inside the temporary tree, so the walk would meet
// thousands of pseudo-files if it went in.
TEST(FilesBelow, leavesPseudoFilesystemsOut) {
    test::TempDir dir;
    test::writeBytes(dir / "a/mine.txt", "1");
    fs::create_directories(dir / "a/proc");
    // Mounting needs privileges the test run may lack, so a failed mount skips the test instead of
    // failing it, with errno's text as the reason.
    if (::mount("proc", (dir / "a/proc").c_str(), "proc", 0, nullptr) != 0) {
        GTEST_SKIP() << "proc cannot be mounted here (" << std::strerror(errno) << ")";
    }
    std::vector<fs::path> folders;
    std::vector<fs::path> files;
    // The callback gets each visited folder with the files reported for it; the empty last
    // argument leaves the walk's options at their defaults.
    forEachFolderBelow(dir.path(),
                       [&](const fs::path& folder, const std::vector<fs::path>& found) {
                           folders.push_back(folder);
                           files.insert(files.end(), found.begin(), found.end());
                       },
                       {});
    ::umount2((dir / "a/proc").c_str(), MNT_DETACH);
    // Only the root and a are visited, in that order: a/proc is neither reported as a folder nor
    // walked into.
    EXPECT_EQ(folders, (std::vector<fs::path>{dir.path(), dir / "a"}));
    EXPECT_EQ(files, (std::vector<fs::path>{dir / "a/mine.txt"}));
}

}  // namespace
}  // namespace qm
