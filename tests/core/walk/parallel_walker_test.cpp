/*
 * Tests ParallelWalker, which lists a folder tree on several worker threads. It writes each file's
 * full path to its path file as one GBK line ending in CR LF and returns counts of files and
 * folders. Before walking it takes the JobSlot's walk slot and a lock on the path file; either
 * refusal returns Busy and leaves the path file as it was. ParallelWalkControl carries, in order,
 * a stop token, a progress callback and the DirectoryReader to list with, so FakeTree and
 * HoldingReader can replace the disk. Real volumes are covered through the parameterised
 * VolumeTest.
 */
#include "core/walk/parallel_walker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>

#include "core/platform/codepage.h"
#include "core/walk/fake_tree.h"
#include "support/temp_dir.h"
#include "support/test_volume.h"

namespace qm {
namespace {

// The lines of the path file, decoded, and whether every line ended with CR LF.
std::vector<std::string> pathLines(const std::filesystem::path& file, bool* allCrLf = nullptr) {
    std::string bytes = test::readBytes(file);
    std::vector<std::string> lines;
    bool crlf = true;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        // A line fails the CR LF check when no newline follows it, as with an unterminated last
        // line, or when the byte before the newline is not CR. The empty-line test comes first so
        // that end - 1 never reads before the line.
        if (end == std::string::npos || end == start || bytes[end - 1] != '\r') {
            crlf = false;
        }
        end = end == std::string::npos ? bytes.size() : end;
        // The CR is dropped before decoding, so a line ending in a plain LF gives the same text.
        std::size_t stop = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(codepage::decode(std::string_view(bytes).substr(start, stop - start)));
        // When no newline was left, end is the file size and start passes it, which ends the loop.
        start = end + 1;
    }
    if (allCrLf != nullptr) {
        *allCrLf = crlf;
    }
    // Workers write in no fixed order, so the lines are sorted before comparing.
    std::sort(lines.begin(), lines.end());
    return lines;
}

class ParallelWalkerTest : public test::VolumeTest {
protected:
    test::TempDir home;
    JobSlot slot{home.path()};
    // Each test gets its own program folder, so the slot and path file are never shared between
    // tests.
    ParallelWalker walker{slot, home / "temp_qmk.txt"};
};

TEST_P(ParallelWalkerTest, WritesEveryFileOfTheTreeExactlyOnceInGbk) {
    const std::string root = fresh().string();
    std::vector<std::string> expected;
    // 6 folders with 30 files each, spread over 3 subfolders by f % 3, give 180 files. With
    // .hidden the walk must find 181 files, and 1 root + 6 + 18 folders.
    for (int d = 0; d < 6; ++d) {
        for (int f = 0; f < 30; ++f) {
            std::string rel = "层" + std::to_string(d) + "/sub" + std::to_string(f % 3) + "/文件 " +
                              std::to_string(f) + ".txt";
            test::writeBytes(fresh() / rel, "x");
            expected.push_back(root + "/" + rel);
        }
    }
    // A dot file is still walked; no name is skipped for looking hidden.
    test::writeBytes(fresh() / ".hidden", "h");
    expected.push_back(root + "/.hidden");
    std::sort(expected.begin(), expected.end());

    auto stats = walker.WalkFilesParallel(root);
    ASSERT_TRUE(stats) << stats.error().message;
    EXPECT_EQ(stats->files, expected.size());
    EXPECT_EQ(stats->folders, 1u + 6 + 18);
    bool crlf = false;
    EXPECT_EQ(pathLines(walker.pathFile(), &crlf), expected);
    EXPECT_TRUE(crlf);
    // The stored bytes are GBK, not UTF-8.
    EXPECT_NE(test::readBytes(walker.pathFile()).find(codepage::encode("文件 0.txt")),
              std::string::npos);

    // A second walk rewrites the file; one separator also when given a trailing one.
    ASSERT_TRUE(walker.WalkFilesParallel(root + "/层0/sub0/"));
    auto lines = pathLines(walker.pathFile());
    // Only the ten values of f with f % 3 == 0 land in sub0, so 10 lines remain and none from the
    // first walk.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_TRUE(lines[0].starts_with(root + "/层0/sub0/文件 "));
}

INSTANTIATE_TEST_SUITE_P(Volumes, ParallelWalkerTest, test::kAllVolumes, test::VolumeKindName{});

class ParallelWalkerFakeTest : public ::testing::Test {
protected:
    test::TempDir home;
    JobSlot slot{home.path()};
    ParallelWalker walker{slot, home / "temp_qmk.txt"};
};

TEST_F(ParallelWalkerFakeTest, TheRootGivesPathsWithOneSeparator) {
    // Entries ending in a slash are folders; the second argument places the tree at the root.
    test::FakeTree tree({"a", "d/", "d/b"}, "/");
    ParallelWalkControl control;
    control.reader = &tree;
    ASSERT_TRUE(walker.WalkFilesParallel("/", control));
    // The root's own separator is not doubled: /a, not //a.
    EXPECT_EQ(pathLines(walker.pathFile()), (std::vector<std::string>{"/a", "/d/b"}));
}

TEST_F(ParallelWalkerFakeTest, EmptyFolderOrEmptyPathLeavesAnEmptyPathFile) {
    // Old content shows that the walk truncates the file even when it finds no file.
    test::writeBytes(walker.pathFile(), "old\r\n");
    test::FakeTree tree({"empty/"});
    ParallelWalkControl control;
    control.reader = &tree;
    auto stats = walker.WalkFilesParallel("/r/empty", control);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->files, 0u);
    EXPECT_EQ(test::readBytes(walker.pathFile()), "");
    test::writeBytes(walker.pathFile(), "old\r\n");
    // An empty root also succeeds and still empties the file.
    ASSERT_TRUE(walker.WalkFilesParallel("", control));
    EXPECT_EQ(test::readBytes(walker.pathFile()), "");
}

TEST_F(ParallelWalkerFakeTest, UnreadableFolderContributesNothing) {
    test::FakeTree tree({"a", "bad/", "bad/x", "bad/deeper/", "bad/deeper/y", "ok/", "ok/z"});
    // Listing bad/ fails, so neither its files nor deeper/ are reached, and the walk still
    // succeeds.
    tree.makeUnreadable("/r/bad/");
    ParallelWalkControl control;
    control.reader = &tree;
    auto stats = walker.WalkFilesParallel("/r", control);
    ASSERT_TRUE(stats);
    EXPECT_EQ(pathLines(walker.pathFile()), (std::vector<std::string>{"/r/a", "/r/ok/z"}));
    // 2 counts the root and ok/; the unreadable folder is not counted.
    EXPECT_EQ(stats->folders, 2u);
}

TEST_F(ParallelWalkerFakeTest, VisitorSeesEveryFolderOnce) {
    test::FakeTree tree({"a/", "a/b/", "a/b/f", "c/", "g"});
    struct Visitor : FolderVisitor {
        std::mutex mutex;
        std::multiset<std::string> folders;
        // Workers call this concurrently, hence the mutex; the worker index must lie in [0,
        // kWorkers).
        void visitFolder(int worker, std::string_view folder, const DirectoryListing&) override {
            EXPECT_GE(worker, 0);
            EXPECT_LT(worker, ParallelWalker::kWorkers);
            std::lock_guard lock(mutex);
            folders.emplace(folder);
        }
    } visitor;
    ParallelWalkControl control;
    control.reader = &tree;
    ASSERT_TRUE(walker.walk("/r/", &visitor, control));
    // A multiset would catch a folder visited twice; each folder path ends in a slash.
    EXPECT_EQ(visitor.folders, (std::multiset<std::string>{"/r/", "/r/a/", "/r/a/b/", "/r/c/"}));
}

// A reader that holds the walk inside one folder until the test lets it go.
class HoldingReader final : public DirectoryReader {
public:
    explicit HoldingReader(DirectoryReader& inner) : m_inner(inner) {}
    // Records the folder and wakes waitUntilEntered, then blocks until release. After that, every
    // list call, later ones included, passes straight to the inner reader.
    Result<void> list(const std::string& folder, DirectoryListing& listing) override {
        {
            std::unique_lock lock(m_mutex);
            m_listed.push_back(folder);
            m_entered = true;
            m_changed.notify_all();
            // Waiting releases the mutex, so release and listed can run while a worker is held
            // here.
            m_changed.wait(lock, [&] { return m_released; });
        }
        return m_inner.list(folder, listing);
    }
    void waitUntilEntered() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_entered; });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    std::vector<std::string> listed() {
        std::lock_guard lock(m_mutex);
        return m_listed;
    }

private:
    std::vector<std::string> m_listed;
    DirectoryReader& m_inner;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

TEST_F(ParallelWalkerFakeTest, ASecondWalkWhileOneRunsIsRefused) {
    test::FakeTree tree({"a", "d/", "d/b"});
    HoldingReader holding(tree);
    ParallelWalkControl control;
    control.reader = &holding;
    auto first =
        std::async(std::launch::async, [&] { return walker.WalkFilesParallel("/r", control); });
    // The first walk now holds the walk slot and is blocked listing the root.
    holding.waitUntilEntered();
    EXPECT_TRUE(slot.walkRunning());

    // Another walker of the same program, with its own path file, waits its turn all the same.
    test::TempDir otherHome;
    ParallelWalker other(slot, otherHome / "temp_qmk.txt");
    // No stop token and no progress callback, only the reader.
    auto second = other.WalkFilesParallel("/r", ParallelWalkControl{{}, {}, &tree});
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().code, ErrorCode::Busy);
    // The refusal comes before the path file is opened, so none is created.
    EXPECT_FALSE(std::filesystem::exists(other.pathFile()));

    holding.release();
    auto done = first.get();
    ASSERT_TRUE(done);
    // 2 files: a and d/b.
    EXPECT_EQ(done->files, 2u);
    EXPECT_FALSE(slot.walkRunning());
    EXPECT_TRUE(other.WalkFilesParallel("/r", ParallelWalkControl{{}, {}, &tree}));
}

TEST_F(ParallelWalkerFakeTest, APathFileAnotherProgramIsWalkingIntoIsLeftAlone) {
    test::writeBytes(walker.pathFile(), "/theirs\r\n");
    // An exclusive flock on the path file acts as another program writing into it.
    int theirs = ::open(walker.pathFile().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(theirs, 0);
    ASSERT_EQ(::flock(theirs, LOCK_EX), 0);
    test::FakeTree tree({"a"});
    auto refused = walker.WalkFilesParallel("/r", ParallelWalkControl{{}, {}, &tree});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::Busy);
    // Refused with Busy, and the other program's line is left untouched.
    EXPECT_EQ(test::readBytes(walker.pathFile()), "/theirs\r\n");
    ::close(theirs);
    ASSERT_TRUE(walker.WalkFilesParallel("/r", ParallelWalkControl{{}, {}, &tree}));
    // Once the lock is gone, the walk replaces the old content.
    EXPECT_EQ(test::readBytes(walker.pathFile()), "/r/a\r\n");
}

TEST_F(ParallelWalkerFakeTest, AStopRequestEndsTheWalkAsCancelled) {
    test::FakeTree tree({"a", "d/", "d/b"});
    HoldingReader holding(tree);
    std::stop_source stop;
    ParallelWalkControl control{stop.get_token(), {}, &holding};
    auto walk =
        std::async(std::launch::async, [&] { return walker.WalkFilesParallel("/r", control); });
    holding.waitUntilEntered();
    // The stop arrives while the root listing is held; releasing then lets that one listing
    // finish.
    stop.request_stop();
    holding.release();
    auto result = walk.get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::Cancelled);
    // The walk slot is given back even when the walk is cancelled.
    EXPECT_FALSE(slot.walkRunning());
    // The folder being listed when the stop came is finished; the subfolder it queued is not
    // listed any more.
    EXPECT_EQ(holding.listed(), std::vector<std::string>{"/r/"});
}

TEST_F(ParallelWalkerFakeTest, APathFileThatCannotBeCreatedIsAnError) {
    test::writeBytes(home / "plain-file", "x");
    // A path file below a plain file cannot be created.
    ParallelWalker blocked(slot, home / "plain-file" / "temp_qmk.txt");
    test::FakeTree tree({"a"});
    auto result = blocked.WalkFilesParallel("/r", ParallelWalkControl{{}, {}, &tree});
    ASSERT_FALSE(result);
    // The error path names the path file that could not be made.
    EXPECT_NE(result.error().path.find("temp_qmk.txt"), std::string::npos);
}

TEST_F(ParallelWalkerFakeTest, ProgressIsReportedOnTheCallingThread) {
    test::FakeTree tree({"a", "b", "d/", "d/c"});
    const auto caller = std::this_thread::get_id();
    WalkStats last;
    int calls = 0;
    ParallelWalkControl control{{},
                                [&](const WalkStats& s) {
                                    // Each call is checked to run on the thread that called
                                    // WalkFilesParallel.
                                    EXPECT_TRUE(std::this_thread::get_id() == caller);
                                    last = s;
                                    ++calls;
                                },
                                &tree};
    ASSERT_TRUE(walker.WalkFilesParallel("/r", control));
    EXPECT_GE(calls, 1);
    // The last report carries the final totals: 3 files and 2 folders, the root and d/.
    EXPECT_EQ(last.files, 3u);
    EXPECT_EQ(last.folders, 2u);
}

}  // namespace
}  // namespace qm
