// Names and tags cannot forge quillmark-cli's output: the text form escapes every field so that
// each object is exactly one line, every command that takes a tag refuses control characters
// and "+", and a name holding a line break never becomes a line of an export file.
#include <sstream>

#include "cli/cli_fixture.h"

namespace qm::test {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (auto tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        result.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    result.push_back(line.substr(start));
    return result;
}

class TextSafetyTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        touch(work / evil);
        touch(work / "tree/plain.txt");
        // A name with a line break cannot have a mirror line, so it is tagged as another program
        // would.
        touch(work / broken);
        setAttribute(work / broken, "user.streamtag", gbk("<文件>+甲"));
    }
    const std::string evil = "tree/a\tb\tt\\x.txt";
    const std::string escaped = "a\\tb\\tt\\\\x.txt";
    const std::string broken = "tree/line\nfile.txt";
};

TEST_F(TextSafetyTest, OutputEscapesEveryName) {
    auto add = run({"tag", "add", "-t", "甲", evil, "tree/plain.txt"});
    EXPECT_EQ(add.status, 0) << add.err;
    ASSERT_EQ(lines(add.out).size(), 2u) << "tag add prints one line per object";
    EXPECT_EQ(lines(add.out)[0], p("tree/") + escaped + "\t<文件>+甲");
    EXPECT_EQ(run({"show", evil}).out, p("tree/") + escaped + "\t<文件>+甲\n");

    auto search = run({"search", "-i", "甲", "tree"});
    EXPECT_EQ(search.status, 0) << search.err;
    auto rows = lines(search.out);
    EXPECT_EQ(rows.size(), 3u) << "search rows read line by line";
    for (const auto& row : rows) {
        auto cells = fields(row);
        ASSERT_EQ(cells.size(), 4u) << "a forged search row: " << row;
        EXPECT_EQ(cells[0], "file") << row;
        EXPECT_EQ(cells[2], "<文件>+甲") << row;
    }
    EXPECT_NE(search.out.find("line\\nfile.txt"), std::string::npos)
        << "the line break is escaped in the search row";
}

TEST_F(TextSafetyTest, EveryCommandTakingATagRefusesTheSameTexts) {
    ASSERT_EQ(run({"tag", "add", "-t", "甲", "tree/plain.txt"}).status, 0);
    for (const std::string bad : {"x\ny", "x\ty", "x+y", "x\x01"}) {
        EXPECT_EQ(run({"tag", "add", "-t", bad, "tree/plain.txt"}).status, 2) << bad;
        EXPECT_EQ(run({"tag", "add-below", "-t", bad, "tree"}).status, 2) << bad;
        EXPECT_EQ(run({"rename-tag", "甲", bad, "tree"}).status, 2) << bad;
    }
    EXPECT_EQ(run({"show", "tree/plain.txt"}).out, p("tree/plain.txt") + "\t<文件>+甲\n")
        << "refused commands wrote nothing";
    EXPECT_EQ(run({"rename-tag", "甲", "乙", "tree"}).status, 0) << "a sound rename";
    EXPECT_EQ(run({"show", "tree/plain.txt"}).out, p("tree/plain.txt") + "\t<文件>+乙\n");
}

TEST_F(TextSafetyTest, ANameWithALineBreakIsLeftOutOfTheExport) {
    ASSERT_EQ(run({"tag", "add", "-t", "乙", evil, "tree/plain.txt"}).status, 0);
    auto exported = run({"export", "tree"});
    EXPECT_EQ(exported.status, 3) << "export reports the object it left out";
    EXPECT_NE(exported.err.find("line break"), std::string::npos) << exported.err;
    auto file = lines(exported.out).at(0);
    auto bytes = readBytes(file);
    EXPECT_NE(bytes.find("plain.txt"), std::string::npos) << "the plain file is exported";
    EXPECT_EQ(bytes.find("file.txt"), std::string::npos)
        << "no line of the export file comes from the name";
    auto found = run({"search-export", file, "-i", "乙"});
    EXPECT_EQ(lines(found.out).size(), 2u) << "the export search finds the two exported files";
    EXPECT_EQ(found.out.find("line"), std::string::npos) << found.out;
}

TEST_F(TextSafetyTest, TagClearRefusesAMixedSelection) {
    ASSERT_EQ(run({"tag", "add", "-t", "乙", "tree/plain.txt"}).status, 0);
    auto clear = run({"tag", "clear", "tree/plain.txt", "tree"});
    EXPECT_EQ(clear.status, 2);
    EXPECT_EQ(clear.err, "quillmark-cli: files and folders cannot be given together\n");
    EXPECT_EQ(run({"show", "tree/plain.txt"}).out, p("tree/plain.txt") + "\t<文件>+乙\n")
        << "the refused clear left the record";
}

}  // namespace
}  // namespace qm::test
