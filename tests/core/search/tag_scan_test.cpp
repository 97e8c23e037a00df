// The workers' reads handed to the read pool: every file read once, whatever order a folder's
// files are read in, with the same rows, counts and path file.
#include "core/search/tag_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>

#include "core/platform/codepage.h"
#include "core/search/search_fixture.h"
#include "core/search/tag_search.h"
#include "support/test_volume.h"

namespace qm {
namespace {

// Runs the tag search on a tree with one folder of 1500 files beside two small tagged folders, on
// each kind of volume. Rows, counts and the path file are compared across reading orders.
class TagScanTest : public test::VolumeTest {
protected:
    // One folder larger than a reader's task, tagged every seventh file, beside small folders
    // with records of their own.
    void buildTree() {
        // Every seventh file is tagged: i = 0, 7, …, 1498, which is 215 files. Those with i
        // divisible by 3 also carry 2023.
        for (int i = 0; i < kLargeFolderFiles; ++i) {
            const auto file = fresh() / "large" / ("f" + std::to_string(i) + ".txt");
            if (i % 7 == 0) {
                test::tagFile(*streams, file, i % 3 == 0 ? "<文件>+合同+2023" : "<文件>+合同");
            } else {
                test::writeBytes(file, "x");
            }
            // Times repeat every 50 files, so many rows tie on the second and their order rests on
            // the tie-break.
            test::setLastWrite(file, 1'600'000'000 + i % 50);
        }
        test::tagFile(*streams, fresh() / "small/a.txt", "<文件>+合同+2023");
        test::tagFile(*streams, fresh() / "small/deep/b.txt", "<文件>+2023");
        test::tagFolder(fresh() / "small", "<目录>+合同+2023");
        test::tagFolder(fresh() / "small/deep", "<目录>+合同");
    }

    // Sorts the path file's lines, so two walks that list files in different orders compare equal.
    // Each line is expected to end with CRLF.
    static std::vector<std::string> sortedLines(const std::string& bytes) {
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < bytes.size();) {
            const std::size_t end = bytes.find("\r\n", start);
            lines.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    static constexpr int kLargeFolderFiles = 1500;
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    test::TempDir home;
    JobSlot slot{home.path()};
    // The walker writes its path file in the fixture's home folder and runs under that home's job
    // slot.
    ParallelWalker walker{slot, home / "temp_qmk.txt"};
};

TEST_P(TagScanTest, InodeOrderGivesTheSameRowsCountsAndPathFile) {
    buildTree();
    const TagMatcher matcher({"合同"}, {});
    std::vector<std::string> described, pathFiles;
    std::vector<std::uint64_t> counts;
    // inodeOrderFrom set to 0 and to the largest size_t, the two ends of the threshold, so the two
    // runs read folders in different orders.
    for (std::size_t from : {std::size_t{0}, std::numeric_limits<std::size_t>::max()}) {
        SearchControl control;
        control.inodeOrderFrom = from;
        auto result = runTagSearch(walker, *files, {fresh().string()}, matcher,
                                   ResultKinds{true, true}, control);
        ASSERT_TRUE(result) << result.error().message;
        std::string rows;
        for (const auto& row : result->rows) {
            rows += row.path() + " | " + row.tags + " | " + row.timeText + "\n";
        }
        described.push_back(rows);
        // Four counts are kept per run: folders, files, tagged files and folder records.
        counts.insert(counts.end(), {result->counts.folders, result->counts.files,
                                     result->counts.taggedFiles, result->counts.folderRecords});
        EXPECT_TRUE(result->unreadable.empty());
        auto lines = sortedLines(test::readBytes(walker.pathFile()));
        // Each path file is reduced to its line count plus its first and last sorted lines.
        pathFiles.push_back(std::to_string(lines.size()) + "\n" + lines.front() + lines.back());
    }
    EXPECT_EQ(described[0], described[1]);
    EXPECT_EQ(pathFiles[0], pathFiles[1]);
    // the start folder, large, small and small/deep; 1500 + 2 files and 2 desktop.ini
    const std::vector<std::uint64_t> once{4, kLargeFolderFiles + 4, 217, 2};
    EXPECT_EQ(std::vector<std::uint64_t>(counts.begin(), counts.begin() + 4), once);
    EXPECT_EQ(std::vector<std::uint64_t>(counts.begin() + 4, counts.end()), once);
    // 215 tagged in the large folder, all with 合同; the two folders; small/a.txt.
    EXPECT_EQ(std::count(described[0].begin(), described[0].end(), '\n'), 215 + 2 + 1);
}

INSTANTIATE_TEST_SUITE_P(Volumes, TagScanTest, test::kAllVolumes, test::VolumeKindName{});

// Every file's record is read once by the pool, and a read the system refuses is named once with
// its file, on whichever reader it fell.
TEST(TagScanPoolTest, EveryFileIsReadOnceAndRefusalsAreNamedPerFile) {
    test::TempDir dir, home;
    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    JobSlot slot{home.path()};
    ParallelWalker walker{slot, home / "temp_qmk.txt"};
    std::vector<std::string> expected;
    for (int folder = 0; folder < 40; ++folder) {
        for (int i = 0; i < 60; ++i) {
            const auto file =
                dir / ("d" + std::to_string(folder)) / ("f" + std::to_string(i) + ".txt");
            test::tagFile(*streams, file, "<文件>+合同");
            expected.push_back(file.string());
        }
    }
    std::mutex mutex;
    std::map<std::string, int> reads;
    SearchControl control;
    // Returning 0 lets the read proceed. A non-zero errno makes that file's read fail with it.
    control.streamReadFault = [&](const std::string& path) {
        std::lock_guard lock(mutex);
        ++reads[path];
        return path.ends_with("7.txt") ? EIO : 0;
    };
    auto result = runTagSearch(walker, *files, {dir.path().string()}, TagMatcher({"合同"}, {}),
                               ResultKinds{}, control);
    ASSERT_TRUE(result) << result.error().message;
    // Every file was read, and at the loop below exactly once, so no file was read twice or missed
    // by the pool.
    ASSERT_EQ(reads.size(), expected.size());
    for (const auto& path : expected) {
        ASSERT_EQ(reads[path], 1) << path;
    }
    std::map<std::string, int> named;
    for (const auto& skipped : result->unreadable) {
        EXPECT_EQ(skipped.error.code, ErrorCode::Io);
        ++named[skipped.path];
    }
    std::size_t refused = 0;
    for (const auto& path : expected) {
        if (path.ends_with("7.txt")) {
            ++refused;
            EXPECT_EQ(named[path], 1) << path;
        }
    }
    // Each refused file is named exactly once with Io, and nothing else is named.
    EXPECT_EQ(named.size(), refused);
    // The refused files give no row but are still counted as files: 2160 rows plus 240 refused
    // make 2400.
    EXPECT_EQ(result->rows.size() + refused, expected.size());
    EXPECT_EQ(result->counts.files, expected.size());
}

}  // namespace
}  // namespace qm
