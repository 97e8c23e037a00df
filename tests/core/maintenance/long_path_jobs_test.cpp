// Objects whose paths are longer than the system takes, built for real on the temporary folder's
// volume with calls relative to open folders: the jobs report them, never pass over them.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "core/maintenance/export_job.h"
#include "core/maintenance/rewrite_jobs.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

// root/<chain of folders>/ ends at 4,000 bytes; in it a file whose path passes 4,095 bytes and a
// folder "over…" that cannot be opened by path. Removed by names relative to open folders, since
// a removal by whole paths cannot reach them.
class LongTree {
public:
    explicit LongTree(const std::filesystem::path& root) : m_root(root) {
        std::filesystem::create_directories(root);
        std::string path = root.string();
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (path.size() < 4000) {
            std::string name(std::min<std::size_t>(200, 4000 - path.size() - 1), 'd');
            ::mkdirat(fd, name.c_str(), 0755);
            int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = child;
            m_chain.push_back(name);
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
    ~LongTree() { removeBelow(::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

    std::string longFile;
    std::string overFolder;

private:
    static void removeBelow(int fd) {
        std::vector<std::pair<std::string, bool>> entries;
        if (DIR* dir = ::fdopendir(::dup(fd))) {
            while (dirent* entry = ::readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    entries.emplace_back(name, entry->d_type == DT_DIR);
                }
            }
            ::closedir(dir);
        }
        for (const auto& [name, isFolder] : entries) {
            if (isFolder) {
                removeBelow(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            }
            ::unlinkat(fd, name.c_str(), isFolder ? AT_REMOVEDIR : 0);
        }
        ::close(fd);
    }

    std::filesystem::path m_root;
    std::vector<std::string> m_chain;
};

std::vector<std::string> failedPaths(const JobReport& report) {
    std::vector<std::string> paths;
    for (const auto& failure : report.failures) {
        paths.push_back(failure.path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(LongPathJobs, EveryJobReportsWhatItCannotReachByPath) {
    test::TempDir dir;
    const auto root = dir / "root";
    LongTree tree(root);
    ASSERT_GT(tree.longFile.size(), 4095u);
    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    test::TempDir home;
    JobSlot slot{home.path()};
    MaintenanceContext context{*streams, *files, nullptr, {}, {}};
    auto now = std::chrono::system_clock::now();
    struct Case {
        const char* job;
        std::function<Result<JobReport>()> run;
    };
    const Case cases[] = {
        {"export",
         [&]() -> Result<JobReport> {
             auto done = exportFolder(context, home.path(), root, now);
             return done ? Result<JobReport>(done->report) : std::unexpected(done.error());
         }},
        {"reorganise",
         [&] {
             return reorganiseRecords(context, slot, {{root, false}});
         }},
        {"rename-tag",
         [&] {
             return renameTagEverywhere(context, slot, {{root, false}}, "x", "y");
         }},
    };
    std::vector<std::string> expected{tree.longFile, tree.overFolder};
    std::sort(expected.begin(), expected.end());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        auto report = c.run();
        ASSERT_TRUE(report) << report.error().message;
        EXPECT_EQ(failedPaths(*report), expected);
    }
}

}  // namespace
}  // namespace qm
