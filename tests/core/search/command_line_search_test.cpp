/*
 * Tests for the command-line search. They cover how the argument list becomes a mode, folder and
 * texts; how defpath resolves to a mount point; and which object counts trigger a progress report.
 * They also run searches over real tagged files and over a FakeTree put in as control.reader,
 * checking rows, progress values and walk order.
 */
#include "core/search/command_line_search.h"

#include <gtest/gtest.h>

#include "core/search/search_fixture.h"
#include "core/walk/fake_tree.h"

namespace qm {
namespace {

// Only the lowercase switches /f, /c and /m select a mode. /F and -f still parse, but as None.
// Every argument after the folder is a text, and at least one is required, so "/f /docs/" alone
// fails.
TEST(CommandLineSearchTest, ReadsTheSwitchTheFolderAndTheTexts) {
    test::TempDir home;
    struct Case {
        std::vector<std::string> arguments;
        CommandLineMode mode;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {{"/f", "/docs/", "合同", "2023"}, CommandLineMode::FileTags, {"合同", "2023"}},
        {{"/c", "/docs/", "甲"}, CommandLineMode::FolderTags, {"甲"}},
        {{"/m", "/docs/", "关键字", "ignored"}, CommandLineMode::FileMemos, {"关键字", "ignored"}},
        {{"/F", "/docs/", "合同"}, CommandLineMode::None, {"合同"}},
        {{"-f", "/docs/", "合同"}, CommandLineMode::None, {"合同"}},
    };
    for (const auto& c : cases) {
        auto search = parseCommandLineSearch(c.arguments, home.path());
        ASSERT_TRUE(search);
        EXPECT_EQ(search->mode, c.mode) << c.arguments[0];
        EXPECT_EQ(search->folder, "/docs/");
        EXPECT_EQ(search->texts, c.texts);
    }
    EXPECT_FALSE(parseCommandLineSearch({"/f", "/docs/"}, home.path()));
}

TEST(CommandLineSearchTest, DefpathIsTheMountPointOfTheProgramFolder) {
    test::TempDir home;
    // The program folder passed here does not exist, yet it resolves to the same mount point as
    // the existing TempDir above it.
    auto search = parseCommandLineSearch({"/f", "defpath", "合同"}, home / "not-yet" / "made");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->folder, defpathFolder(home.path()).string());
    // The mount point is an ancestor on the same volume whose parent is on another (or is "/").
    std::filesystem::path mount = defpathFolder(home.path());
    EXPECT_TRUE(home.path().string().starts_with(mount.string()));
    EXPECT_EQ(defpathFolder("/proc/self"), "/proc");
    // Only the lowercase word defpath is special; DEFPATH stays a literal folder.
    EXPECT_EQ(parseCommandLineSearch({"/f", "DEFPATH", "x"}, home.path())->folder, "DEFPATH");
}

// For 40 objects, every second index is a point, and the texts run from 5 % to 100 % in steps of
// 5. In each listed case, the points are exactly the i for which 20·i is a multiple of n: n=30
// gives 3, 6, …, 30; n=3 gives only 3; n=0 gives none.
TEST(CommandLineSearchTest, ProgressPointsEveryTwentiethOfTheObjects) {
    std::vector<std::size_t> points;
    std::vector<std::string> texts;
    for (std::size_t i = 1; i <= 40; ++i) {
        if (isProgressPoint(i, 40)) {
            points.push_back(i);
            texts.push_back(progressText(progressPercent(i, 40)));
        }
    }
    std::vector<std::size_t> expected;
    for (std::size_t i = 2; i <= 40; i += 2) {
        expected.push_back(i);
    }
    EXPECT_EQ(points, expected);
    EXPECT_EQ(texts.front(), "当前进度：5 %");
    EXPECT_EQ(texts[1], "当前进度：10 %");
    EXPECT_EQ(texts.back(), "当前进度：100 %");

    struct Case {
        std::size_t n;
        std::vector<std::size_t> points;
    };
    const Case cases[] = {
        {3, {3}},
        {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {30, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},
        {1, {1}},
        {0, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> got;
        for (std::size_t i = 1; i <= c.n; ++i) {
            if (isProgressPoint(i, c.n)) {
                got.push_back(i);
            }
        }
        EXPECT_EQ(got, c.points) << c.n;
    }
    // The percentage keeps its decimals when it is not whole.
    EXPECT_EQ(progressText(12.5), "当前进度：12.5 %");
}

class CommandLineRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // a.txt's record holds 合同 twice, and sub's folder record ends with a trailing +.
        test::tagFile(*streams, dir / "a.txt", "<文件>+合同+2023+合同");
        test::tagFile(*streams, dir / "sub/deep/b.txt", "<文件>+合同+2023");
        test::tagFile(*streams, dir / "sub/c.txt", "<文件>+合同");
        test::memoFile(*streams, dir / "sub/m.txt", "含有关键字的备注");
        test::memoFile(*streams, dir / "sub/n.txt", "ignored 也在");
        test::tagFolder(dir / "sub", "<目录>+合同+2023+");
        test::tagFolder(dir / "sub/deep", "<目录>+合同+2023");
        test::tagFolder(dir / "other", "<目录>+2023");
    }
    // The fixture's folder prefix is cut from each row and the rows are sorted, so these checks
    // ignore walk order.
    std::vector<std::string> run(std::vector<std::string> arguments,
                                 std::vector<double>* progress = nullptr) {
        auto search = parseCommandLineSearch(arguments, dir.path());
        CommandLineControl control;
        if (progress != nullptr) {
            control.progress = [progress](double p) { progress->push_back(p); };
        }
        auto rows = runCommandLineSearch(*search, *streams, *files, control);
        EXPECT_TRUE(rows);
        std::vector<std::string> result;
        for (const auto& row : *rows) {
            result.push_back(row.path().substr(dir.path().string().size()) + " " + row.tags);
        }
        std::sort(result.begin(), result.end());
        return result;
    }
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    test::TempDir dir;
};

TEST_F(CommandLineRunTest, SearchesFileTagsFolderTagsAndMemos) {
    const std::string folder = dir.path().string() + "/";
    // /f needs every text in a file's record, so c.txt, which lacks 2023, is left out. The row for
    // a.txt shows 合同 once, although its record holds it twice.
    EXPECT_EQ(
        run({"/f", folder, "合同", "2023"}),
        (std::vector<std::string>{"/a.txt <文件>+合同+2023", "/sub/deep/b.txt <文件>+合同+2023"}));
    EXPECT_EQ(run({"/c", folder, "合同", "2023"}),
              (std::vector<std::string>{"/sub <目录>+合同+2023"}));
    // n.txt, whose memo holds only the second text, is not found. A memo row has nothing after the
    // space.
    EXPECT_EQ(run({"/m", folder, "关键字", "ignored"}), (std::vector<std::string>{"/sub/m.txt "}));
    EXPECT_TRUE(run({"/F", folder, "合同"}).empty());
    // A missing folder still gives a result, just with no rows.
    EXPECT_TRUE(run({"/f", folder + "missing/", "合同"}).empty());
}

TEST_F(CommandLineRunTest, ReportsProgressAtEveryTwentiethAndKeepsTheWalkOrder) {
    // d/ is a folder, leaving four files. Below 20 objects every file is a point, giving 25, 50,
    // 75 and 100.
    test::FakeTree tree({"a", "b", "d/", "d/c", "e"});
    CommandLineSearch search{CommandLineMode::FileTags, "/r/", {"x"}};
    std::vector<double> progress;
    CommandLineControl control;
    control.progress = [&](double p) { progress.push_back(p); };
    control.reader = &tree;
    ASSERT_TRUE(runCommandLineSearch(search, *streams, *files, control));
    std::vector<double> expected;
    for (int i = 1; i <= 4; ++i) {
        expected.push_back(25.0 * i);  // 4 files: every file is a point
    }
    EXPECT_EQ(progress, expected);

    // 40 files: 20 points, 5 % to 100 % in steps of 5.
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("f" + std::to_string(i));
    }
    test::FakeTree forty({}, "/forty/");
    for (const auto& name : names) {
        forty.addPath(name);
    }
    control.reader = &forty;
    progress.clear();
    CommandLineSearch memos{CommandLineMode::FileMemos, "/forty", {"x"}};
    ASSERT_TRUE(runCommandLineSearch(memos, *streams, *files, control));
    ASSERT_EQ(progress.size(), 20u);
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progressText(progress[i]), "当前进度：" + std::to_string(5 * (i + 1)) + " %");
    }

    // Rows come in the walk's order, not sorted by time.
    test::setLastWrite(dir / "a.txt", 10);
    test::setLastWrite(dir / "sub/deep/b.txt", 20);
    CommandLineSearch real{CommandLineMode::FileTags, dir.path().string(), {"合同", "2023"}};
    auto rows = runCommandLineSearch(real, *streams, *files);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].name, "a.txt");
}

}  // namespace
}  // namespace qm
