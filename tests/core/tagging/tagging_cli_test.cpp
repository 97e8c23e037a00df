// The tagging commands of quillmark-cli, run as the real executable on real trees of every
// volume: what they print, their exit statuses, and the records and mirror lines they leave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/tagging/tagging_fixture.h"
#include "support/cli_runner.h"

namespace qm {
namespace {

using namespace test;

class TaggingCliTest : public TaggingTest {
protected:
    void SetUp() override {
        TaggingTest::SetUp();
        auto cli = builtCli();
        if (!cli) {
            FAIL() << "quillmark-cli is not built: CTest builds it before these tests";
        }
        m_cli = *cli;
    }
    CliRun run(const std::vector<std::string>& arguments) {
        return runCli(m_cli, home.path(), arguments, home.path());
    }
    std::string p(const std::string& relative) { return (fresh() / relative).string(); }

    TempDir home;

private:
    std::filesystem::path m_cli;
};

TEST_P(TaggingCliTest, TagAddAndRemoveOnSelectedObjects) {
    makeFile(fresh() / "a.txt");
    makeFile(fresh() / "b.txt");
    makeFolder(fresh() / "sub");
    setStored(fresh() / "b.txt", "<文件>+乙");

    auto add = run({"tag", "add", "-t", "甲", "-t", "丙", p("a.txt"), p("b.txt")});
    EXPECT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, p("a.txt") + "\t<文件>+甲+丙\n" + p("b.txt") + "\t<文件>+甲+丙+乙\n");
    EXPECT_EQ(rawStream(fresh() / "b.txt", "streamtag"),
              codepage::encode("<文件>+甲+丙+<文件>+乙"));
    EXPECT_EQ(mirrors(fresh()),
              "\r\n" + line("a.txt", "<文件>+甲+丙") + "\r\n" + line("b.txt", "<文件>+甲+丙+乙"));

    auto mixed = run({"tag", "add", "-t", "丁", p("a.txt"), p("sub")});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_EQ(mixed.err, "quillmark-cli: files and folders cannot be given together\n");
    EXPECT_EQ(stored(fresh() / "sub"), "<none>");
    EXPECT_EQ(stored(fresh() / "a.txt"), "<文件>+甲+丙+");

    auto remove = run({"tag", "remove", "-t", "甲", p("b.txt"), p("gone"), p("a.txt")});
    EXPECT_EQ(remove.status, 3);
    EXPECT_EQ(remove.err, p("gone") + ": no such file or folder\n");
    EXPECT_EQ(remove.out, p("b.txt") + "\t<文件>+丙+乙\n" + p("a.txt") + "\t<文件>+丙\n");
    EXPECT_EQ(stored(fresh() / "b.txt"), "<文件>+丙+<文件>+乙");

    auto marker = run({"tag", "remove", "-t", "<文件>", p("a.txt")});
    EXPECT_EQ(marker.status, 2);
    EXPECT_EQ(marker.err, "quillmark-cli: the kind marker is reserved and cannot be removed\n");

    auto typed = run({"tag", "add", "-t", "a+b", p("a.txt")});
    EXPECT_EQ(typed.status, 2);
    EXPECT_EQ(stored(fresh() / "a.txt"), "<文件>+丙+");
}

TEST_P(TaggingCliTest, JsonOutputKeepsTheErrorCode) {
    makeFile(fresh() / "a.txt");
    makeFolder(fresh() / "sub");
    auto gone = run({"--json", "tag", "remove", "-t", "甲", p("gone")});
    EXPECT_EQ(gone.status, 3);
    auto items = nlohmann::json::parse(gone.out);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["path"], p("gone"));
    EXPECT_EQ(items[0]["error_code"], "not_found");

    auto mixed = run({"--json", "tag", "add", "-t", "丁", p("a.txt"), p("sub")});
    EXPECT_EQ(mixed.status, 2);
    auto refusal = nlohmann::json::parse(mixed.out);
    EXPECT_EQ(refusal["error"]["code"], "invalid_argument");
    EXPECT_EQ(refusal["error"]["message"], "files and folders cannot be given together");
}

TEST_P(TaggingCliTest, TagAddPrintsJson) {
    makeFolder(fresh() / "sub");
    auto add = run({"--json", "tag", "add", "-t", "甲", p("sub")});
    EXPECT_EQ(add.status, 0) << add.err;
    auto doc = nlohmann::json::parse(add.out);
    ASSERT_EQ(doc.size(), 1u);
    EXPECT_EQ(doc[0]["kind"], "folder");
    EXPECT_EQ(doc[0]["record"], "<目录>+甲+");
    EXPECT_EQ(doc[0]["row_text"], "<目录>+甲");
    EXPECT_EQ(doc[0]["marked"], true);
}

TEST_P(TaggingCliTest, CommandsBelowAFolder) {
    for (const char* file : {"d/a.txt", "d/s/b.txt", "d/s/t/c.txt"}) {
        makeFile(fresh() / file);
    }
    setStored(fresh() / "d/a.txt", "<文件>+X+");
    setStored(fresh() / "d", "<目录>+R");

    auto add = run({"tag", "add-below", "-t", "A", "-t", "B", p("d")});
    EXPECT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, "3 of 3 files changed\n");
    EXPECT_EQ(stored(fresh() / "d/a.txt"), "<文件>+A+B+X");
    EXPECT_EQ(stored(fresh() / "d/s/t/c.txt"), "<文件>+A+B");
    EXPECT_EQ(mirrors(fresh() / "d/s/t"), "\r\n" + line("c.txt", "<文件>+A+B"));

    auto set = run({"folder-tags", "set-below", "-t", "F", p("d")});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "2 of 2 folders changed\n");
    EXPECT_EQ(stored(fresh() / "d/s/t"), "<目录>+F");
    EXPECT_EQ(stored(fresh() / "d"), "<目录>+R");
    EXPECT_EQ(mirrors(fresh() / "d/s"),
              "\r\n" + line("b.txt", "<文件>+A+B") + "\r\n" + line("t", "<目录>+F"));

    auto clearFiles = run({"--quiet", "tag", "clear-below", p("d")});
    EXPECT_EQ(clearFiles.status, 0) << clearFiles.err;
    EXPECT_EQ(clearFiles.out, "");
    EXPECT_EQ(stored(fresh() / "d/a.txt"), "<none>");
    EXPECT_EQ(mirrors(fresh() / "d/s"), "\r\n" + line("t", "<目录>+F"));

    auto clearFolders = run({"--json", "folder-tags", "clear-below", p("d")});
    EXPECT_EQ(clearFolders.status, 0) << clearFolders.err;
    auto doc = nlohmann::json::parse(clearFolders.out);
    EXPECT_EQ(doc["objects"], 3);
    EXPECT_EQ(doc["changed"], 3);
    EXPECT_EQ(stored(fresh() / "d"), "<none>");
    EXPECT_EQ(stored(fresh() / "d/s/t"), "<none>");
    EXPECT_EQ(mirrors(fresh() / "d/s"), "");

    auto none = run({"tag", "add-below", p("d")});
    EXPECT_EQ(none.status, 2);
    auto gone = run({"folder-tags", "clear-below", p("gone")});
    EXPECT_EQ(gone.status, 3);
    EXPECT_EQ(gone.err, p("gone") + ": no such file or folder\n");
}

INSTANTIATE_TEST_SUITE_P(Volumes, TaggingCliTest, kAllVolumes, VolumeKindName());

}  // namespace
}  // namespace qm
