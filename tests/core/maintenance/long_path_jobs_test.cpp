// Objects whose paths are longer than the system takes, built for real on the temporary folder's
// volume with calls relative to open folders: the jobs report them, never pass over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/maintenance/export_job.h"
#include "core/maintenance/rewrite_jobs.h"
#include "support/long_tree.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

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
    test::LongTree tree(root);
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
