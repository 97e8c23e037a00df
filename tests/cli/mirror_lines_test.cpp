// The mirror lines in descript.ion stay true to the records through every command of
// quillmark-cli: after each command that changes records the doctor finds nothing, so no later
// restore brings back old tags. And a descript.ion other programs wrote with LF line ends gives
// each object the record of its own line.
#include "cli/cli_fixture.h"

namespace qm::test {
namespace {

class MirrorLinesTest : public CliTest {
protected:
    // top/D (tagged 甲, its line in top/descript.ion) holding a.txt and b.txt (files, tagged
    // 甲 and 乙) and the folder sub (tagged 甲), every line written by `tag add`.
    void makeTree() {
        touch(work / "top/D/a.txt", "a\n");
        touch(work / "top/D/b.txt", "b\n");
        std::filesystem::create_directories(work / "top/D/sub/deeper");
        touch(work / "top/D/sub/c.txt", "c\n");
        must({"tag", "add", "-t", "甲", p("top/D/a.txt"), p("top/D/sub/c.txt")});
        must({"tag", "add", "-t", "乙", p("top/D/b.txt")});
        must({"tag", "add", "-t", "甲", p("top/D"), p("top/D/sub"), p("top/D/sub/deeper")});
        expectConsistent("the tree as tagged");
    }
    void must(const std::vector<std::string>& arguments) {
        auto done = run(arguments);
        ASSERT_EQ(done.status, 0) << arguments.at(0) << ": " << done.err << done.out;
    }
    void expectConsistent(const std::string& after) {
        auto doctor = run({"doctor", p("top")});
        EXPECT_EQ(doctor.status, 0) << "after " << after << ":\n" << doctor.out << doctor.err;
    }
    std::string recordOf(const std::string& object) {
        auto bytes = attribute(work / object, "user.streamtag");
        return bytes ? codepage::decode(*bytes) : "<none>";
    }
};

TEST_F(MirrorLinesTest, EveryCommandThatChangesARecordKeepsItsLineTrue) {
    const std::vector<std::vector<std::string>> commands = {
        {"rename-tag", "甲", "丙", "{top}"},
        {"rename-tag", "甲", "", "{top}"},  // the tag goes: records without tags lose their lines
        {"reorganise", "{top}"},
        {"folder-tags", "clear-below", "{D}"},
        {"folder-tags", "set-below", "-t", "丁", "{D}"},
        {"tag", "clear-below", "{D}"},
        {"tag", "add-below", "-t", "丁", "{D}"},
        {"tag", "clear", "{D}/a.txt"},
        {"tag", "clear", "{D}"},
        {"tag", "remove", "-t", "乙", "{D}/b.txt"},
        {"tag", "remove", "-t", "甲", "{D}"},
        {"tag", "set", "-t", "丁", "{D}/a.txt"},
        {"name-tags", "apply", "-t", "丁", "{D}/a.txt"},
        {"name-tags", "set-below", "-t", "丁", "{D}"},
        {"memo", "set", "{D}/a.txt", "备注"},
    };
    for (const auto& command : commands) {
        std::filesystem::remove_all(work / "top");
        makeTree();
        std::vector<std::string> arguments;
        for (std::string argument : command) {
            if (argument == "{top}") {
                argument = p("top");
            } else if (argument.starts_with("{D}")) {
                argument = p("top/D") + argument.substr(3);
            }
            arguments.push_back(argument);
        }
        must(arguments);
        expectConsistent(command.at(0) + " " + command.at(1));
    }
}

// A stored record without its kind marker: reorganising puts the marker in and the line follows.
TEST_F(MirrorLinesTest, ReorganiseCarriesTheNewTidyFormIntoTheLine) {
    touch(work / "top/a.txt", "a\n");
    setAttribute(work / "top/a.txt", "user.streamtag", gbk("甲+乙"));
    touch(work / "top/descript.ion", gbk("\r\n\"a.txt\" [QMK标签]:甲+乙"));
    expectConsistent("the set-up");
    must({"reorganise", p("top")});
    EXPECT_EQ(recordOf("top/a.txt"), "<文件>+甲+乙+");
    EXPECT_EQ(readBytes(work / "top/descript.ion"), gbk("\r\n\"a.txt\" [QMK标签]:<文件>+甲+乙"));
    expectConsistent("reorganise");
}

// The example of a descript.ion written with LF line ends: each file gets its own record, and a
// search for the second file's tag finds only that file.
TEST_F(MirrorLinesTest, LinesEndingWithLfAloneRestoreOneRecordEach) {
    const std::vector<std::string> texts = {
        "\"a.txt\" [QMK标签]:<文件>+甲\n\"b.txt\" [QMK标签]:<文件>+乙\n",
        "\"a.txt\" [QMK标签]:<文件>+甲\n\"b.txt\" [QMK标签]:<文件>+乙\r\nx.txt note\n",
    };
    for (const auto& text : texts) {
        std::filesystem::remove_all(work / "top");
        touch(work / "top/a.txt", "a\n");
        touch(work / "top/b.txt", "b\n");
        touch(work / "top/descript.ion", gbk(text));
        auto repaired = run({"doctor", "--repair", p("top")});
        EXPECT_EQ(repaired.status, 0) << repaired.out << repaired.err;
        EXPECT_EQ(recordOf("top/a.txt"), "<文件>+甲") << text;
        EXPECT_EQ(recordOf("top/b.txt"), "<文件>+乙") << text;
        EXPECT_EQ(readBytes(work / "top/descript.ion"), gbk(text)) << "the file is left as it was";

        auto found = run({"search", "-i", "乙", p("top")});
        EXPECT_EQ(found.status, 0) << found.err;
        EXPECT_EQ(found.out.find("a.txt"), std::string::npos) << found.out;
        EXPECT_NE(found.out.find("b.txt"), std::string::npos) << found.out;
    }
}

// A line break never gets into a record: a CR alone does not end a line, and the line holding
// it restores nothing.
TEST_F(MirrorLinesTest, ALineHoldingALoneCrRestoresNothing) {
    touch(work / "top/a.txt", "a\n");
    touch(work / "top/b.txt", "b\n");
    touch(work / "top/descript.ion",
          gbk("\"a.txt\" [QMK标签]:<文件>+甲\r\"b.txt\" [QMK标签]:<文件>+乙\r\n"));
    run({"doctor", "--repair", p("top")});
    EXPECT_EQ(recordOf("top/a.txt").find('\r'), std::string::npos);
    EXPECT_EQ(recordOf("top/a.txt"), "<none>");
}

// A line changed in a descript.ion written with LF line ends keeps the file in that style.
TEST_F(MirrorLinesTest, AnLfFileStaysAnLfFile) {
    touch(work / "top/a.txt", "a\n");
    touch(work / "top/b.txt", "b\n");
    touch(work / "top/descript.ion", gbk("b.txt note\n\"a.txt\" [QMK标签]:<文件>+甲\n"));
    setAttribute(work / "top/a.txt", "user.streamtag", gbk("<文件>+甲"));
    must({"tag", "add", "-t", "乙", p("top/a.txt")});
    EXPECT_EQ(readBytes(work / "top/descript.ion"),
              gbk("b.txt note\n\n\"a.txt\" [QMK标签]:<文件>+乙+甲"));
    expectConsistent("tag add");
}

}  // namespace
}  // namespace qm::test
