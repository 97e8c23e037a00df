// The object-data commands of quillmark-cli, run as the real executable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/store/memo.h"
#include "core/store/tag_store.h"
#include "store_fixture.h"
#include "support/cli_runner.h"

namespace qm {
namespace {

using namespace test;

// Runs the built quillmark-cli as a child process inside a temp dir. The streams and files members
// read back what each run wrote, so disk state is checked apart from the printed output.
class StoreCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto cli = builtCli();
        // A missing executable fails the test rather than skipping it.
        if (!cli) {
            FAIL() << "quillmark-cli is not built: CTest builds it before these tests";
        }
        m_cli = *cli;
    }

    CliRun cli(const std::vector<std::string>& args, const std::string& input = {}) {
        // Every run gets dir/home, the temp dir itself and input, which is passed on standard
        // input when given.
        return runCli(m_cli, dir / "home", args, dir.path(), input);
    }
    std::string path(std::string_view name) { return (dir / name).string(); }

    TempDir dir;
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();

private:
    std::filesystem::path m_cli;
};

TEST_F(StoreCliTest, TagSetShowAndClear) {
    writeBytes(dir / "a.txt", "x");
    std::filesystem::create_directory(dir / "sub");
    auto set = cli({"tag", "set", "-t", "甲", "-t", "乙", path("a.txt"), path("sub")});
    EXPECT_EQ(set.status, 0) << set.err;
    // Each line is the path, a tab and the stored record, and the kind marker is chosen per
    // object.
    EXPECT_EQ(set.out, path("a.txt") + "\t<文件>+甲+乙\n" + path("sub") + "\t<目录>+甲+乙\n");
    EXPECT_EQ(TagStore(*streams, *files).readFolderRecord(dir / "sub").value(), "<目录>+甲+乙");

    auto show = cli({"show", path("a.txt"), path("gone"), "--json"});
    // A missing path sets status 3 and is reported on stderr, while the JSON still holds the one
    // object that was found.
    EXPECT_EQ(show.status, 3);
    EXPECT_EQ(show.err, path("gone") + ": no such file or folder\n");
    auto doc = nlohmann::json::parse(show.out);
    ASSERT_EQ(doc.size(), 1u);
    EXPECT_EQ(doc[0]["tidy"], "<文件>+甲+乙");
    EXPECT_EQ(doc[0]["elements"], nlohmann::json({"<文件>", "甲", "乙"}));

    auto clear = cli({"tag", "clear", path("a.txt")});
    EXPECT_EQ(clear.status, 0);
    EXPECT_EQ(clear.out, path("a.txt") + "\n");
    // After clear, show prints the path followed by an empty record.
    EXPECT_EQ(cli({"show", path("a.txt")}).out, path("a.txt") + "\t\n");
}

// Status 2 marks usage errors: a "+" in a tag, a "/" in a name tag, and tag set with no -t. None
// of them writes a record or renames the file.
TEST_F(StoreCliTest, BadTagsAreUsageErrorsThatWriteNothing) {
    writeBytes(dir / "a.txt", "x");
    EXPECT_EQ(cli({"tag", "set", "-t", "a+b", path("a.txt")}).status, 2);
    EXPECT_EQ(cli({"name-tags", "apply", "-t", "a/b", path("a.txt")}).status, 2);
    EXPECT_EQ(cli({"tag", "set", path("a.txt")}).status, 2);
    EXPECT_EQ(TagStore(*streams, *files).readFileRecord(dir / "a.txt").value(), "");
    EXPECT_TRUE(std::filesystem::exists(dir / "a.txt"));
}

TEST_F(StoreCliTest, Memos) {
    writeBytes(dir / "a.txt", "x");
    std::filesystem::create_directory(dir / "sub");
    // Memo text read from standard input is stored with CRLF line ends, so "\n" becomes "\r\n".
    EXPECT_EQ(cli({"memo", "set", path("a.txt")}, "第一行\n第二行").status, 0);
    EXPECT_EQ(MemoStore(*streams, *files).readMemo(dir / "a.txt").value(), "第一行\r\n第二行");
    EXPECT_EQ(cli({"memo", "get", path("a.txt")}).out, "第一行\r\n第二行");
    // The memo text may also be given as an argument instead of standard input.
    EXPECT_EQ(cli({"memo", "set", path("sub"), "a\nb"}).status, 0);
    EXPECT_EQ(cli({"memo", "get", path("sub")}).out, "a\r\nb");
    EXPECT_EQ(cli({"memo", "delete", path("sub")}).status, 0);
    EXPECT_EQ(cli({"memo", "get", path("sub")}).out, "");
    // path("") names the temp dir itself. The reported count is 1 because only a.txt's memo is
    // left after sub's was deleted.
    auto below = cli({"--json", "memo", "clear-below", path("")});
    EXPECT_EQ(below.status, 0) << below.err;
    EXPECT_EQ(nlohmann::json::parse(below.out)["changed"], 1);
    EXPECT_EQ(cli({"memo", "get", path("gone")}).status, 3);
}

TEST_F(StoreCliTest, Attachments) {
    writeBytes(dir / "host.doc", "x");
    writeBytes(dir / "report.pdf", "123456789");
    std::filesystem::create_directory(dir / "out");
    // list exits 1 when the host has no attachments.
    EXPECT_EQ(cli({"attach", "list", path("host.doc")}).status, 1);  // nothing found
    auto add = cli({"attach", "add", path("host.doc"), path("report.pdf")});
    // Each attachment is listed as its name, a tab and a checksum, and the checksum also appears
    // in the attachment's stream name.
    EXPECT_EQ(add.out, "report.pdf\tCBF43926\n");
    EXPECT_EQ(cli({"attach", "list", path("host.doc")}).out, "report.pdf\tCBF43926\n");
    // get takes the name and checksum joined by "%%", and writes the file under the -o folder with
    // its own name.
    auto get = cli({"attach", "get", path("host.doc"), "report.pdf%%CBF43926", "-o", path("out")});
    EXPECT_EQ(get.out, path("out/report.pdf") + "\n");
    EXPECT_EQ(readBytes(dir / "out/report.pdf"), "123456789");
    // An unknown name gives status 3; deleting by the bare name works.
    EXPECT_EQ(cli({"attach", "delete", path("host.doc"), "nothing"}).status, 3);
    EXPECT_EQ(cli({"attach", "delete", path("host.doc"), "report.pdf"}).status, 0);
    EXPECT_EQ(cli({"attach", "clear", path("host.doc")}).status, 0);
    EXPECT_EQ(cli({"attach", "list", path("host.doc")}).out, "");
}

TEST_F(StoreCliTest, AHalfWrittenAttachmentListsAsDamaged) {
    writeBytes(dir / "host.doc", "x");
    writeBytes(dir / "report.pdf", "123456789");
    ASSERT_EQ(cli({"attach", "add", path("host.doc"), path("report.pdf")}).status, 0);
    // Overwrites the attachment's stream with a shorter body, so its content no longer matches
    // what was added.
    ASSERT_TRUE(streams->write(dir / "host.doc", "streamatt%report.pdf%%CBF43926", "1234"));
    EXPECT_EQ(cli({"attach", "list", path("host.doc")}).out, "report.pdf\tCBF43926\tdamaged\n");
    auto json = nlohmann::json::parse(cli({"--json", "attach", "list", path("host.doc")}).out);
    EXPECT_EQ(json[0]["damaged"], true);
}

TEST_F(StoreCliTest, NameTags) {
    writeBytes(dir / "plan.docx", "x");
    auto apply = cli({"name-tags", "apply", "-t", "T1", "-t", "T2", path("plan.docx")});
    EXPECT_EQ(apply.status, 0) << apply.err;
    // apply renames the file by inserting "-QM[#T1#T2]" before the extension, then prints the old
    // and new paths.
    EXPECT_EQ(apply.out, path("plan.docx") + "\t" + path("plan-QM[#T1#T2].docx") + "\n");
    // Deleting the stored record leaves the tags only in the name, so restore has to rebuild
    // "<文件>+T1+T2" from the name.
    TagStore(*streams, *files).deleteFileRecord(dir / "plan-QM[#T1#T2].docx").value();
    auto restore = cli({"name-tags", "restore", path("plan-QM[#T1#T2].docx")});
    EXPECT_EQ(restore.out, path("plan-QM[#T1#T2].docx") + "\t<文件>+T1+T2\n");
    auto strip = cli({"name-tags", "strip", path("plan-QM[#T1#T2].docx")});
    EXPECT_EQ(strip.out, path("plan-QM[#T1#T2].docx") + "\t" + path("plan.docx") + "\n");
    std::filesystem::create_directory(dir / "tree");
    writeBytes(dir / "tree/x.txt", "x");
    // set-below renames each file under the folder in the same way.
    auto below = cli({"name-tags", "set-below", "-t", "Q", path("tree")});
    EXPECT_EQ(below.out, path("tree/x.txt") + "\t" + path("tree/x-QM[#Q].txt") + "\n");
    // A name that carries no tags gives status 3 on restore.
    EXPECT_EQ(cli({"name-tags", "restore", path("plan.docx")}).status, 3);
}

}  // namespace
}  // namespace qm
