// Two quillmark-cli processes at once on the same folders, as a script and the file manager's
// viewer may run beside the main window: every change each of them reports as done must be
// stored, none lost to the other's read-modify-write.
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "cli/cli_fixture.h"

namespace qm::test {
namespace {

class ConcurrencyTest : public CliTest {
protected:
    // A run from one of the two loops: each loop has its own scratch folder for the output.
    CliRun runFrom(const TempDir& scratch, const std::vector<std::string>& arguments,
                   std::vector<std::string> env = {}) {
        return runCli(cli(), home(), arguments, scratch.path(),
                      CliCall{{}, work.path(), std::move(env)});
    }
    // Runs `step(scratch, i)` for i in 1..n in two loops at once, the first passed "a", the
    // second "b".
    void twice(int n, const std::function<void(const TempDir&, const std::string&, int)>& step) {
        auto loop = [&](const std::string& side) {
            TempDir scratch;
            for (int i = 1; i <= n; ++i) {
                step(scratch, side, i);
            }
        };
        std::jthread other(loop, "b");
        loop("a");
    }
    // How many elements of the record printed by `show` match `pattern`.
    int tagsMatching(const std::string& object, const std::string& pattern) {
        auto shown = run({"show", object}).out;
        auto record = shown.substr(shown.find('\t') + 1);
        std::istringstream in(record.substr(0, record.find('\n')));
        int count = 0;
        for (std::string tag; std::getline(in, tag, '+');) {
            count += std::regex_match(tag, std::regex(pattern)) ? 1 : 0;
        }
        return count;
    }
    int mirrorLines(const std::string& folder) {
        auto text = codepage::decode(readBytes(work / folder / "descript.ion"));
        int count = 0;
        for (auto at = text.find("QMK标签"); at != std::string::npos;
             at = text.find("QMK标签", at + 1)) {
            ++count;
        }
        return count;
    }
};

TEST_F(ConcurrencyTest, DifferentFilesOfOneFolderKeepEveryMirrorLine) {
    for (int i = 1; i <= 150; ++i) {
        touch(work / ("one/a" + std::to_string(i) + ".txt"));
        touch(work / ("one/b" + std::to_string(i) + ".txt"));
    }
    twice(150, [&](const TempDir& scratch, const std::string& side, int i) {
        runFrom(scratch, {"tag", "add", "-t", "t", "one/" + side + std::to_string(i) + ".txt"});
    });
    EXPECT_EQ(mirrorLines("one"), 300);
}

TEST_F(ConcurrencyTest, OneFileKeepsEveryTag) {
    touch(work / "same.txt");
    twice(80, [&](const TempDir& scratch, const std::string& side, int i) {
        runFrom(scratch, {"tag", "add", "-t", side + std::to_string(i), "same.txt"});
    });
    EXPECT_EQ(tagsMatching("same.txt", "[ab][0-9]+"), 160);
}

TEST_F(ConcurrencyTest, AFoldersTagsBesideItsMemo) {
    std::filesystem::create_directories(work / "folder");
    {
        std::jthread tags([&] {
            TempDir scratch;
            for (int i = 1; i <= 80; ++i) {
                runFrom(scratch, {"tag", "add", "-t", "f" + std::to_string(i), "folder"});
            }
        });
        TempDir scratch;
        for (int i = 1; i <= 80; ++i) {
            runFrom(scratch, {"memo", "set", "folder", "memo " + std::to_string(i)});
        }
    }
    EXPECT_EQ(tagsMatching("folder", "f[0-9]+"), 80);
    EXPECT_EQ(run({"memo", "get", "folder"}).out, "memo 80") << "the last memo, as it is stored";
}

TEST_F(ConcurrencyTest, ASealedDictionaryKeepsEveryTag) {
    writeBytes(work / "pw", "secret\n");
    ASSERT_EQ(run({"dict", "password", "--password-file", p("pw")}).status, 0);
    const std::string password = "QUILLMARK_PASSWORD_FILE=" + p("pw");
    twice(20, [&](const TempDir& scratch, const std::string& side, int i) {
        runFrom(scratch, {"dict", "add", side + std::to_string(i)}, {password});
    });
    std::istringstream listed(run({"dict", "list"}, {password}).out);
    int count = 0;
    for (std::string line; std::getline(listed, line);) {
        count += std::regex_match(line, std::regex("[0-9]+ [ab][0-9]+")) ? 1 : 0;
    }
    EXPECT_EQ(count, 40);
}

// A recursive add below a folder while a tag is renamed everywhere below it: either both are
// done, or the second is refused as busy; a rename that reports success left no old tag behind.
TEST_F(ConcurrencyTest, AddBelowBesideRenameEverywhere) {
    std::vector<std::string> files;
    for (int i = 1; i <= 60; ++i) {
        files.push_back("deep/x/y/f" + std::to_string(i) + ".txt");
        touch(work / files.back());
    }
    std::vector<std::string> add{"tag", "add", "-t", "old"};
    add.insert(add.end(), files.begin(), files.end());
    ASSERT_EQ(run(add).status, 0);

    CliRun below;
    CliRun rename;
    {
        std::jthread other([&] {
            TempDir scratch;
            below = runFrom(scratch, {"tag", "add-below", "-t", "extra", "deep"});
        });
        TempDir scratch;
        rename = runFrom(scratch, {"rename-tag", "old", "new", "deep"});
    }
    auto busy = [](const CliRun& run) {
        return std::regex_search(run.err, std::regex("busy", std::regex::icase));
    };
    if (rename.status == 0) {
        std::vector<std::string> show{"show"};
        show.insert(show.end(), files.begin(), files.end());
        EXPECT_EQ(run(show).out.find("+old"), std::string::npos)
            << "records still holding the renamed tag";
    } else {
        EXPECT_TRUE(busy(rename)) << "rename-tag failed for another reason: " << rename.err;
    }
    if (below.status != 0) {
        EXPECT_TRUE(busy(below)) << "add-below failed for another reason: " << below.err;
    }
}

}  // namespace
}  // namespace qm::test
