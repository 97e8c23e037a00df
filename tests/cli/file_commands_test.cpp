// copy, move and trash of quillmark-cli: the same core operations as the window, their refusals
// before anything is written, one "PATH: reason" line per failed object and the exit statuses.
#include <unistd.h>

#include "cli/cli_fixture.h"
#include "support/test_volume.h"
#include "support/vfat_image.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class FileCommandsTest : public CliTest {
protected:
    // Gives a file its body, a tag stream, a memo stream made from the body, and a descript.ion
    // holding just its own mirror line; touch rewrites that file, so a second tagged file in the
    // same folder would replace the first one's line.
    void tagFile(const std::string& relative, const std::string& body, const std::string& tags) {
        touch(work / relative, body);
        setAttribute(work / relative, "user.streamtag", gbk(tags));
        setAttribute(work / relative, "user.streammemo", gbk(body + " 备注"));
        const fs::path file = work / relative;
        touch(file.parent_path() / "descript.ion",
              gbk("\r\n\"" + file.filename().string() + "\" [QMK标签]:" + tags));
    }
    // Decodes a file's GBK bytes, used to compare descript.ion contents as UTF-8.
    std::string lines(const std::string& relative) {
        return codepage::decode(readBytes(work / relative));
    }
};

// A target volume kind and the command to run against it.
struct ClashCase {
    VolumeKind target;
    const char* command;
};

class NameClash : public FileCommandsTest, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(NameClash, IsRefusedBeforeAnythingIsWritten) {
    std::string whyNot;
    // volumeRoot gives a mount of the requested kind or fills whyNot, and the ASSERT then fails
    // the test with that reason.
    auto root = volumeRoot(GetParam().target, &whyNot);
    ASSERT_TRUE(root) << whyNot;
    TempDir target(*root);
    tagFile("A/report.txt", "content of A", "<文件>+甲");
    tagFile("B/report.txt", "content of B", "<文件>+乙");

    // Two sources named report.txt would meet in one target folder. The refusal names the second
    // of them, writes nothing to the target and prints no output.
    auto refused = run({GetParam().command, "A/report.txt", "B/report.txt", target.path()});
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.err, p("B/report.txt") +
                               ": two of the objects are named \"report.txt\"; one would replace "
                               "the other in the target folder\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(fs::is_empty(target.path()));
    // For both commands, even move, each source keeps its bytes, its tag stream and its mirror
    // line.
    for (const auto& [folder, tags] : {std::pair{"A", "<文件>+甲"}, std::pair{"B", "<文件>+乙"}}) {
        const std::string file = std::string(folder) + "/report.txt";
        EXPECT_EQ(readBytes(work / file), std::string("content of ") + folder);
        EXPECT_EQ(attribute(work / file, "user.streamtag"), gbk(tags));
        EXPECT_EQ(lines(std::string(folder) + "/descript.ion"),
                  "\r\n\"report.txt\" [QMK标签]:" + std::string(tags));
    }
}

// Each of the three volume kinds with both copy and move; the name generator joins volumeName and
// the command to name each case.
INSTANTIATE_TEST_SUITE_P(Volumes, NameClash,
                         ::testing::Values(ClashCase{VolumeKind::Ext4, "copy"},
                                           ClashCase{VolumeKind::Ext4, "move"},
                                           ClashCase{VolumeKind::NtfsXattr, "copy"},
                                           ClashCase{VolumeKind::NtfsXattr, "move"},
                                           ClashCase{VolumeKind::NtfsColon, "copy"},
                                           ClashCase{VolumeKind::NtfsColon, "move"}),
                         [](const auto& info) {
                             return volumeName(info.param.target) + "_" + info.param.command;
                         });

TEST_F(FileCommandsTest, MoveCarriesStreamsAndMirrorLinesAndReportsTakenNames) {
    tagFile("src/a.txt", "body a", "<文件>+甲");
    touch(work / "src/b.txt", "body b");
    touch(work / "T/b.txt", "already there");

    // b.txt is already in T, so the whole move is refused with 3 and a.txt stays in src although
    // its own name is free.
    auto refused = run({"move", "src/a.txt", "src/b.txt", "T"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.err, p("T/b.txt") +
                               ": the target folder already holds an object of this "
                               "name\n");
    EXPECT_TRUE(fs::exists(work / "src/a.txt"));

    // --json may follow the command name; the document gives the source and target path of each
    // moved object.
    auto moved = run({"move", "--json", "src/a.txt", "T"});
    EXPECT_EQ(moved.status, 0) << moved.err;
    EXPECT_NE(moved.out.find("\"source\": \"" + p("src/a.txt") + "\""), std::string::npos)
        << moved.out;
    EXPECT_NE(moved.out.find("\"target\": \"" + p("T/a.txt") + "\""), std::string::npos);
    // The tag stream and the mirror line go with the file; the source folder's descript.ion stays,
    // now empty.
    EXPECT_EQ(attribute(work / "T/a.txt", "user.streamtag"), gbk("<文件>+甲"));
    EXPECT_EQ(lines("T/descript.ion"), "\r\n\"a.txt\" [QMK标签]:<文件>+甲");
    EXPECT_EQ(lines("src/descript.ion"), "");

    // A target folder that does not exist fails with 3; no target at all is a usage error, 2.
    auto copied = run({"copy", "src/b.txt", "U"});
    EXPECT_EQ(copied.status, 3) << "a missing target folder";
    EXPECT_EQ(run({"copy", "src/b.txt"}).status, 2);
}

// A FAT stick: untagged objects go; a tagged file goes only with --keep-tags-in-names, its tags
// then in its name block and the stick's descript.ion, from which a copy back and the doctor
// restore its record.
TEST_F(FileCommandsTest, CopyToAVolumeWithoutStreamsKeepsTheTagsInNamesWhenAsked) {
    std::string whyNot;
    // vfatRoot gives a FAT mount or fills whyNot, and the test then fails with that reason.
    auto root = vfatRoot(&whyNot);
    ASSERT_TRUE(root) << whyNot;
    TempDir stick(*root);
    touch(work / "plain.txt", "no tags");
    EXPECT_EQ(run({"copy", "plain.txt", stick.path()}).status, 0);
    EXPECT_EQ(readBytes(stick / "plain.txt"), "no tags");

    touch(work / "src/report.txt", "the report");
    setAttribute(work / "src/report.txt", "user.streamtag", gbk("<文件>+alpha+beta"));
    // A tagged file cannot carry its stream to FAT: without the option it is refused, the message
    // names the option, and nothing is copied.
    auto refused = run({"copy", "src/report.txt", stick.path()});
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.err.find("--keep-tags-in-names"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(stick / "report.txt"));

    // With the option the tags, without their leading kind, are joined with # inside QM[...]
    // before the extension; the stick's descript.ion keeps the full tag text.
    const std::string named = (stick / "report-QM[#alpha#beta].txt").string();
    auto copied = run({"copy", "--keep-tags-in-names", "src/report.txt", stick.path()});
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(copied.out, p("src/report.txt") + "\t" + named + "\n");
    EXPECT_EQ(readBytes(named), "the report");
    EXPECT_EQ(codepage::decode(readBytes(stick / "descript.ion")),
              "\r\n\"report-QM[#alpha#beta].txt\" [QMK标签]:<文件>+alpha+beta");

    fs::create_directories(work / "back");
    // Copying back onto a volume with streams yields no tag stream; doctor --repair then writes
    // the full tag text into it.
    auto back = run({"copy", named, "back"});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(attribute(work / "back/report-QM[#alpha#beta].txt", "user.streamtag"), std::nullopt);
    auto repaired = run({"doctor", "--repair", "back"});
    EXPECT_EQ(repaired.status, 0) << repaired.out << repaired.err;
    EXPECT_EQ(attribute(work / "back/report-QM[#alpha#beta].txt", "user.streamtag"),
              gbk("<文件>+alpha+beta"));
}

TEST_F(FileCommandsTest, TrashUsesTheHomeTrashAndRemovesTheMirrorLine) {
    // userHome becomes HOME and XDG_DATA_HOME is emptied, so the trash used is
    // HOME/.local/share/Trash.
    TempDir userHome;
    tagFile("d/a.txt", "body a", "<文件>+丙");
    auto trashed = run({"trash", "d/a.txt", "d/missing.txt"},
                       {"HOME=" + userHome.path().string(), "XDG_DATA_HOME="});
    // The missing object makes the status 3 while the other is still trashed: output has one
    // "source, tab, place in trash" line per trashed object, errors one line per failed path.
    EXPECT_EQ(trashed.status, 3);
    const fs::path inTrash = userHome / ".local/share/Trash/files/a.txt";
    EXPECT_EQ(trashed.out, p("d/a.txt") + "\t" + inTrash.string() + "\n");
    EXPECT_EQ(trashed.err, p("d/missing.txt") + ": No such file or directory\n");
    // The stream travels into the trash, a .trashinfo is written, and the mirror line leaves the
    // source folder.
    EXPECT_EQ(attribute(inTrash, "user.streamtag"), gbk("<文件>+丙"));
    EXPECT_TRUE(fs::exists(userHome / ".local/share/Trash/info/a.txt.trashinfo"));
    EXPECT_EQ(lines("d/descript.ion"), "");
    // No trash layout may be made in the working folder.
    EXPECT_FALSE(fs::exists(work / "files"));
    EXPECT_FALSE(fs::exists(work / "info"));
}

}  // namespace
}  // namespace qm::test
