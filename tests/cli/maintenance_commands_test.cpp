// The maintenance commands of quillmark-cli over a small tagged tree: the export file byte for
// byte, the records reorganise and rename-tag rewrite, and the usage errors.
#include <fmt/format.h>
#include <algorithm>
#include <ctime>

#include "cli/cli_fixture.h"

namespace qm::test {
namespace {

class MaintenanceCommandsTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        touch(work / "资料/合同.doc", "a\n");
        touch(work / "资料/子/b.txt", "b\n");
        setAttribute(work / "资料/合同.doc", "user.streamtag", gbk("<文件>+合同+2023+合同+"));
        setAttribute(work / "资料/子/b.txt", "user.streammemo", gbk("备注"));
        touch(work / "资料/子/desktop.ini", gbk("[文件夹标签]\r\n标签内容=<目录>+X+X\r\n"));
    }
    std::optional<std::string> tagOf(const std::string& object) {
        auto bytes = attribute(work / object, "user.streamtag");
        return bytes ? std::optional(codepage::decode(*bytes)) : std::nullopt;
    }
    std::string tree = p("资料");
};

// Today's date as the export file's name writes it ("2024年3月5日").
std::string dateText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return fmt::format("{}年{}月{}日", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

TEST_F(MaintenanceCommandsTest, ExportWritesEveryRecordAndMemo) {
    auto exported = run({"export", tree});
    EXPECT_EQ(exported.status, 0) << exported.err;
    auto file = (home() / ("资料_tag_memo_output_" + dateText() + ".txt")).string();
    EXPECT_EQ(exported.out, file + "\n") << "export prints its file";
    const std::string block = "\r\n \r\n******\r\n \r\n";
    EXPECT_EQ(readBytes(file), gbk(tree + "/合同.doc\r\n文件Tag:<文件>+合同+2023+合同+" + block +
                                   tree + "/子/b.txt\r\n文件Memo:备注" + block + tree +
                                   "/子\r\n目录Tag:<目录>+X+X" + block));
}

TEST_F(MaintenanceCommandsTest, ReorganiseAndRenameRewriteTheRecords) {
    auto reorganised = run({"reorganise", tree});
    EXPECT_EQ(reorganised.status, 0) << reorganised.err;
    EXPECT_EQ(reorganised.out, "written\t2\nfailed\t0\n");
    EXPECT_EQ(tagOf("资料/合同.doc"), "<文件>+合同+2023+");
    EXPECT_NE(readBytes(work / "资料/子/desktop.ini").find(gbk("标签内容=<目录>+X+")),
              std::string::npos)
        << "reorganised folder record";

    auto renamed = run({"--json", "rename-tag", "合同", "协议", tree});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_NE(renamed.out.find("\"written\": 1"), std::string::npos) << renamed.out;
    EXPECT_EQ(tagOf("资料/合同.doc"), "<文件>+协议+2023+");
}

TEST_F(MaintenanceCommandsTest, UsageErrors) {
    const std::vector<std::vector<std::string>> refused = {
        {"rename-tag", "合同"},        // NEW is missing
        {"reorganise", p("missing")},  // the folder does not exist
        {"export", tree, "--all"},     // DIR and --all together
    };
    for (const auto& arguments : refused) {
        EXPECT_EQ(run(arguments).status, 2) << arguments.at(0) << " " << arguments.back();
    }
}

// A lock file the system refuses (here a folder in its place): the command changes nothing and
// says in one line which file it could not lock and why; --json keeps the error's code.
TEST_F(MaintenanceCommandsTest, ARefusedLockFileIsOneClearLine) {
    struct Case {
        std::filesystem::path lockFile;
        std::vector<std::string> arguments;
        std::string says;
    };
    const std::vector<Case> cases = {
        {home() / "data/.disk-job.lock", {"reorganise", tree}, "cannot lock the whole-disk jobs"},
        {home() / "temp_qmk.txt", {"search", "-i", "合同", tree}, "cannot create the path file"},
    };
    for (const auto& c : cases) {
        std::filesystem::create_directories(c.lockFile);
        auto refused = run(c.arguments);
        EXPECT_EQ(refused.status, 3) << c.arguments[0];
        EXPECT_TRUE(
            refused.err.starts_with("quillmark-cli: " + c.lockFile.string() + ": " + c.says))
            << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        auto json = run([&] {
            auto arguments = c.arguments;
            arguments.insert(arguments.begin(), "--json");
            return arguments;
        }());
        EXPECT_NE(json.out.find("\"code\": \"io\""), std::string::npos) << json.out;
        EXPECT_NE(json.out.find(c.lockFile.string()), std::string::npos) << json.out;
        std::filesystem::remove(c.lockFile);
    }
    EXPECT_EQ(tagOf("资料/合同.doc"), "<文件>+合同+2023+合同+") << "the refused job wrote nothing";
}

}  // namespace
}  // namespace qm::test
