// The tagging commands of quillmark-cli over a real tree named by relative paths: tag add, tag
// remove, tag add-below, tag clear-below, folder-tags set-below and clear-below, checking what
// they print, their exit statuses, the records (through `show`) and the GBK bytes of the
// descript.ion mirror lines.
#include "cli/cli_fixture.h"

namespace qm::test {
namespace {

class TaggingCommandsTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        for (const char* folder : {"tree/s/t", "tree/empty"}) {
            std::filesystem::create_directories(work / folder);
        }
        touch(work / "tree/a.txt", "a\n");
        touch(work / "tree/b.txt", "b\n");
        touch(work / "tree/s/c.txt", "c\n");
        touch(work / "tree/s/t/d.txt", "d\n");
    }
    // The descript.ion of a folder in UTF-8, CR LF shown as "|".
    std::string mirrors(const std::string& folder) {
        auto text = codepage::decode(readBytes(work.path() / folder / "descript.ion"));
        for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
            text.replace(at, 2, "|");
        }
        return text;
    }
    std::string T = p("tree");
};

TEST_F(TaggingCommandsTest, AddAndRemoveOnSelectedObjects) {
    auto add = run({"tag", "add", "-t", "甲", "-t", "乙", "tree/a.txt"});
    EXPECT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, T + "/a.txt\t<文件>+甲+乙\n") << "tag add prints the tidy record";
    EXPECT_EQ(run({"tag", "add", "-t", "甲", "tree/a.txt"}).out, T + "/a.txt\t<文件>+甲+乙\n")
        << "adding a tag again shows it once";
    EXPECT_EQ(attribute(work / "tree/a.txt", "user.streamtag"), gbk("<文件>+甲+<文件>+甲+乙+"))
        << "the stored record grows in front, in GBK";
    EXPECT_EQ(readBytes(work / "tree/descript.ion"), gbk("\r\n\"a.txt\" [QMK标签]:<文件>+甲+乙"))
        << "the mirror line's bytes";

    auto mixed = run({"tag", "add", "-t", "丙", "tree/b.txt", "tree/s"});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_EQ(mixed.err, "quillmark-cli: files and folders cannot be given together\n");
    EXPECT_EQ(run({"show", "tree/b.txt"}).out, T + "/b.txt\t\n") << "a refused add writes nothing";

    EXPECT_EQ(run({"tag", "add", "-t", "丙", "tree/s", "tree/empty"}).out,
              T + "/s\t<目录>+丙\n" + T + "/empty\t<目录>+丙\n");
    EXPECT_EQ(mirrors("tree"),
              "|\"a.txt\" [QMK标签]:<文件>+甲+乙|\"s\" [QMK标签]:<目录>+丙|\"empty\" "
              "[QMK标签]:<目录>+丙")
        << "folder lines go to the parent";

    EXPECT_EQ(run({"tag", "remove", "-t", "甲", "tree/a.txt"}).out, T + "/a.txt\t<文件>+乙\n");
    EXPECT_EQ(run({"tag", "remove", "-t", "乙", "tree/a.txt"}).out, T + "/a.txt\t\n")
        << "removing the last tag";
    EXPECT_EQ(attribute(work / "tree/a.txt", "user.streamtag"), "") << "leaves an empty stream";
    EXPECT_EQ(mirrors("tree"), "|\"s\" [QMK标签]:<目录>+丙|\"empty\" [QMK标签]:<目录>+丙")
        << "and no line";
    auto marker = run({"tag", "remove", "-t", "<目录>", "tree/s"});
    EXPECT_EQ(marker.status, 2) << "a kind marker cannot be removed";
    EXPECT_EQ(marker.err, "quillmark-cli: the kind marker is reserved and cannot be removed\n");
}

TEST_F(TaggingCommandsTest, CommandsBelowAFolder) {
    ASSERT_EQ(run({"tag", "add", "-t", "丙", "tree/s", "tree/empty"}).status, 0);
    auto add = run({"tag", "add-below", "-t", "A", "tree"});
    EXPECT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, "4 of 4 files changed\n") << "every file below";
    EXPECT_EQ(run({"show", "tree/a.txt", "tree/s/c.txt", "tree/s/t/d.txt"}).out,
              T + "/a.txt\t<文件>+A\n" + T + "/s/c.txt\t<文件>+A\n" + T + "/s/t/d.txt\t<文件>+A\n");
    EXPECT_EQ(mirrors("tree/s/t"), "|\"d.txt\" [QMK标签]:<文件>+A") << "a deep file's line";

    EXPECT_EQ(run({"folder-tags", "set-below", "-t", "F", "-t", "G", "tree"}).out,
              "3 of 3 folders changed\n");
    EXPECT_EQ(
        run({"show", "tree", "tree/s", "tree/s/t", "tree/empty"}).out,
        T + "\t\n" + T + "/s\t<目录>+F+G\n" + T + "/s/t\t<目录>+F+G\n" + T + "/empty\t<目录>+F+G\n")
        << "every folder below, not the folder itself";

    EXPECT_EQ(run({"tag", "clear-below", "tree"}).out, "4 of 4 files changed\n");
    EXPECT_EQ(run({"show", "tree/b.txt", "tree/s"}).out, T + "/b.txt\t\n" + T + "/s\t<目录>+F+G\n")
        << "file tags gone, folder tags kept";
    EXPECT_EQ(mirrors("tree/s"), "|\"t\" [QMK标签]:<目录>+F+G") << "only the folder's line is left";

    ASSERT_EQ(run({"tag", "add", "-t", "R", "tree"}).status, 0);
    EXPECT_EQ(run({"folder-tags", "clear-below", "tree"}).out, "4 of 4 folders changed\n");
    EXPECT_EQ(run({"show", "tree", "tree/s/t"}).out, T + "\t\n" + T + "/s/t\t\n")
        << "the folder's own tags and those below are gone";
    EXPECT_EQ(mirrors("."), "") << "the folder's own line goes with its tags";

    EXPECT_EQ(run({"tag", "add-below", "tree"}).status, 2) << "a tag is required";
    auto missing = run({"tag", "clear-below", "tree/nothing"});
    EXPECT_EQ(missing.status, 3) << "a missing folder fails";
    EXPECT_EQ(missing.err, T + "/nothing: no such file or folder\n") << "and is named";
}

}  // namespace
}  // namespace qm::test
