// The export data file and the search in it: a text whose lines would read as records of their
// own leaves its object out of the export (reported), and search-export prints its rows as it
// always did, newest first, in the text form and under --json.
#include <chrono>
#include <nlohmann/json.hpp>

#include "cli/cli_fixture.h"
#include "core/search/result_row.h"

namespace qm::test {
namespace {

using namespace std::chrono;

// Text that closes one record and opens another: a line break, the record separator, then a path
// line and a tag line, so a reader of the export would see an object that was never tagged.
constexpr std::string_view kForgedRecord =
    "\r\n \r\n******\r\n \r\n/etc/forged.txt\r\n文件Tag:<文件>+甲";

TEST_F(CliTest, ExportLeavesOutTextsThatWouldForgeRecords) {
    struct Case {
        std::string name;
        std::string attribute;
        std::string value;
    };
    // Each case stores GBK text with line breaks in one stream attribute; beside them plain.txt
    // holds an ordinary tag.
    const std::vector<Case> cases = {
        {"memo.txt", "user.streammemo", "说明" + std::string(kForgedRecord)},
        {"tag.txt", "user.streamtag", "<文件>+乙" + std::string(kForgedRecord)},
        {"tagbreak.txt", "user.streamtag", "<文件>+乙\r\n文件Tag:<文件>+甲"},
    };
    touch(work / "t/plain.txt", "p");
    setAttribute(work / "t/plain.txt", "user.streamtag", gbk("<文件>+甲"));
    for (const auto& c : cases) {
        touch(work / "t" / c.name, "x");
        setAttribute(work / "t" / c.name, c.attribute, gbk(c.value));
    }

    // The export still writes its file but exits with 3, naming each left-out object as "PATH: "
    // in the errors; the first output line is the path of the file written.
    auto exported = run({"export", p("t")});
    EXPECT_EQ(exported.status, 3) << exported.err;
    for (const auto& c : cases) {
        EXPECT_NE(exported.err.find(p("t/" + c.name) + ": "), std::string::npos)
            << c.name << ": " << exported.err;
    }
    EXPECT_NE(exported.err.find("cannot be exported"), std::string::npos) << exported.err;
    const std::string file = exported.out.substr(0, exported.out.find('\n'));

    // Searching for the forged record's tag finds only plain.txt: nothing containing "forged", one
    // row, cut at the tab after its path (searching from 5 skips the tab that follows "file").
    auto found = run({"search-export", file, "-i", "甲"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out.find("forged"), std::string::npos) << found.out;
    EXPECT_EQ(found.out.substr(0, found.out.find('\t', 5)), "file\t" + p("t/plain.txt"));
    EXPECT_EQ(std::count(found.out.begin(), found.out.end(), '\n'), 1) << found.out;
}

// Sets the modification time to a fixed midday in `year`, so rows have a known order by time.
void setTime(const std::filesystem::path& object, int year) {
    const sys_seconds when = sys_days(std::chrono::year(year) / 6 / 1) + hours(12);
    std::filesystem::last_write_time(object, file_clock::from_sys(when));
}

// The time in the form search-export prints it, made by timeText from the core search header, so
// both sides give the same text.
std::string shownTime(const std::filesystem::path& object) {
    return timeText(*lastWriteTime(object.string()));
}

TEST_F(CliTest, SearchExportPrintsRowsNewestFirstInBothForms) {
    // Each record in the export text is a path line, a tag line, then this separator; the whole
    // text is written as GBK.
    const std::string separator = " \r\n******\r\n \r\n";
    std::string text;
    // gone.txt has a record but is never created, so its row carries an empty time field.
    for (const char* name : {"old.txt", "same-b.txt", "gone.txt", "new.txt", "same-a.txt"}) {
        text += p(std::string("t/") + name) + "\r\n文件Tag:<文件>+甲\r\n" + separator;
    }
    text += p("t/sub") + "\r\n目录Tag:<目录>+甲\r\n" + separator;
    touch(work / "export.txt", gbk(text));
    std::filesystem::create_directories(work / "t/sub");
    // same-a and same-b share a year; same-a comes first in the expected rows though same-b stands
    // before it in the export, so ties are not in file order.
    for (auto [name, year] : {std::pair{"old.txt", 2020},
                              {"same-a.txt", 2021},
                              {"same-b.txt", 2021},
                              {"new.txt", 2022}}) {
        touch(work / "t" / name, "x");
        setTime(work / "t" / name, year);
    }
    // The folder is older than every file and shows only with --folders; gone.txt, which has no
    // time, comes last.
    setTime(work / "t/sub", 2019);

    auto listed = run({"search-export", p("export.txt"), "--folders"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // One expected text row: kind, path, the tag line as stored, then the shown time, empty for an
    // object that does not exist.
    auto line = [&](const std::string& kind, const std::string& name, const std::string& tags) {
        const bool gone = !std::filesystem::exists(work / "t" / name);
        return kind + "\t" + p("t/" + name) + "\t" + tags + "\t" +
               (gone ? std::string() : shownTime(work / "t" / name)) + "\n";
    };
    EXPECT_EQ(listed.out, line("file", "new.txt", "文件Tag:<文件>+甲") +
                              line("file", "same-a.txt", "文件Tag:<文件>+甲") +
                              line("file", "same-b.txt", "文件Tag:<文件>+甲") +
                              line("file", "old.txt", "文件Tag:<文件>+甲") +
                              line("folder", "sub", "目录Tag:<目录>+甲") +
                              line("file", "gone.txt", "文件Tag:<文件>+甲"));

    // Under --json the same rows, as one document printed the way every command prints one.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--folders"}, std::vector<std::string>{"-i", "无此标签"}}) {
        std::vector<std::string> args{"--json", "search-export", p("export.txt")};
        args.insert(args.end(), extra.begin(), extra.end());
        auto json = run(args);
        const auto document = nlohmann::json::parse(json.out);
        // The output must equal the parsed document dumped with a two-space indent plus a newline,
        // so its exact form is checked as well as its content.
        EXPECT_EQ(json.out, document.dump(2) + "\n");
        EXPECT_EQ(document["file"], p("export.txt"));
        std::string paths;
        for (const auto& row : document["rows"]) {
            paths += row["path"].get<std::string>() + "\n";
        }
        if (extra.front() == "--folders") {
            EXPECT_EQ(json.status, 0);
            EXPECT_EQ(paths, p("t/new.txt") + "\n" + p("t/same-a.txt") + "\n" + p("t/same-b.txt") +
                                 "\n" + p("t/old.txt") + "\n" + p("t/sub") + "\n" +
                                 p("t/gone.txt") + "\n");
            EXPECT_EQ(document["rows"][0]["time"], shownTime(work / "t/new.txt"));
        } else {
            EXPECT_EQ(json.status, 1);
            EXPECT_TRUE(document["rows"].empty());
        }
    }
}

}  // namespace
}  // namespace qm::test
