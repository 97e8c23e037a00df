/*
 * Checks the search over a tag-and-memo export text, from classifying single lines by their start,
 * through reading the file as GBK lines cut at CRLF, to turning matching tag lines into result
 * rows ordered newest first. The fixture writes a small tree with fixed last-write times next to
 * an export of five records, some naming missing paths or holding only a memo. Its lines() helper
 * reads that file back, so every fixture test searches the same lines. Further tests check that a
 * streamed search through tiny buffers gives the rows of the whole-file search, and how the newest
 * export file is picked from a folder.
 */
#include "core/search/export_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/maintenance/export_format.h"
#include "core/platform/codepage.h"
#include "core/search/search_fixture.h"
#include "core/search/search_texts.h"

namespace qm {
namespace {

// An export as the export writes it: per object the path, the tag line, memo lines, separators.
std::string exportText(const std::vector<std::vector<std::string>>& records) {
    // Builds the text record by record, so the order of the records given is the order of the
    // lines in the file.
    std::string text;
    for (const auto& record : records) {
        for (const auto& line : record) {
            text += line + "\r\n";
        }
        // Each record ends with a space line, a line of six asterisks and another space line, each
        // with its CRLF. One record {"p", "t"} gives "p\r\nt\r\n \r\n******\r\n \r\n", so the
        // whole text always ends in CRLF.
        text += " \r\n******\r\n \r\n";
    }
    return text;
}

// A line's kind comes from how it starts. Paths start with a slash or with a single character and
// a colon, as both "D:\\docs" and "文:" show. The tag prefixes are case-sensitive, so "文件tag" is
// Other, and memo lines and a lone space are Other too.
TEST(ExportSearchTest, RecognisesLinesByTheirStart) {
    struct Case {
        const char* line;
        ExportLine kind;
    };
    const Case cases[] = {
        {"", ExportLine::PassedOver},
        {"******", ExportLine::PassedOver},
        {"/home/报告.doc", ExportLine::Path},
        {"D:\\docs\\a.txt", ExportLine::Path},
        {"文件Tag:<文件>+甲", ExportLine::FileTag},
        {"目录Tag:<目录>+乙", ExportLine::FolderTag},
        {"文件Memo:备注", ExportLine::Other},
        {" ", ExportLine::Other},
        {"文件tag:<文件>+甲", ExportLine::Other},
        {"文:", ExportLine::Path},
    };
    for (const auto& c : cases) {
        // The line is streamed into the failure message so that a failing case names itself.
        EXPECT_EQ(classifyExportLine(c.line), c.kind) << c.line;
    }
}

// Shares one tree and one export between tests: files with known last-write times, plus an export
// written as GBK bytes that lines() reads back.
class ExportSearchFileTest : public ::testing::Test {
protected:
    // TZ is pinned to UTC before any row is made, so the fixed seconds below always give the same
    // time texts, such as 1'200'000'000 giving "2008-01-10 21:20:00".
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        const std::string root = dir.path().string();
        test::writeBytes(dir / "docs/合同.pdf", "x");
        test::writeBytes(dir / "docs/报告.doc", "x");
        std::filesystem::create_directories(dir / "项目");
        // Three distinct times fix the order newest first: the folder 项目 (1.2e9), then 报告.doc
        // (1.1e9), then 合同.pdf (1.0e9).
        test::setLastWrite(dir / "docs/合同.pdf", 1'000'000'000);
        test::setLastWrite(dir / "docs/报告.doc", 1'100'000'000);
        test::setLastWrite(dir / "项目", 1'200'000'000);
        // Five records. 合同.pdf carries the excluded word 草稿 only in its memo. 报告.doc lacks 合同.
        // only-memo.txt has no tag line. gone/旧.txt is not on the disk. 项目 is a folder record
        // whose memo keeps its line break as the literal escape.
        text = exportText({
            {root + "/docs/合同.pdf", "文件Tag:<文件>+合同+2023+", "文件Memo:第一行",
             "草稿 in the memo"},
            {root + "/docs/报告.doc", "文件Tag:<文件>+报告+2023"},
            {root + "/docs/only-memo.txt", "文件Memo:合同 2023"},
            {root + "/gone/旧.txt", "文件Tag:<文件>+合同+2023"},
            {root + "/项目", "目录Tag:<目录>+合同+2023", "目录Memo:a[\\r\\n]b"},
        });
        // The text is encoded before writing because readExportLines decodes GBK. A plain UTF-8
        // write would not read back as the same lines.
        ASSERT_TRUE(files->writeFile(dir / "export.txt", codepage::encode(text)));
    }

    // value() is taken unchecked, so this helper relies on SetUp having written export.txt.
    std::vector<std::string> lines() { return readExportLines(*files, dir / "export.txt").value(); }

    // These members are declared before dir, so the file access object outlives the temporary
    // folder's cleanup order.
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    test::TempDir dir;
    std::string text;
};

// With 合同 and 2023 required and 草稿 excluded, three tag lines match: 项目, 合同.pdf and gone/旧.txt.
// 报告.doc drops out because it has no 合同.
TEST_F(ExportSearchFileTest, MakesRowsOfTheMatchingTagLinesNewestFirst) {
    const std::string root = dir.path().string();
    auto rows =
        searchExportLines(lines(), TagMatcher({"合同", "2023"}, {"草稿"}), ResultKinds{true, true});
    // Three rows: the folder (1.2e9), 合同.pdf (1.0e9), then the missing path with no time, sorted
    // after every dated row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, ObjectKind::Folder);
    EXPECT_EQ(rows[0].name, "项目");
    // For a folder row, the folder column is the folder's own path, not its parent.
    EXPECT_EQ(rows[0].folder, root + "/项目");
    EXPECT_EQ(rows[0].type, "文件夹");
    EXPECT_EQ(rows[0].tags, "目录Tag:<目录>+合同+2023");
    EXPECT_EQ(rows[0].timeText, "2008-01-10 21:20:00");
    // Rows made from an export are not marked, unlike memo search rows.
    EXPECT_FALSE(rows[0].marked);
    // A folder row's value is 10 (a file row's is 0, see ResultRowTest).
    EXPECT_EQ(rows[0].rowValue(), 10);

    // The excluded tag only in the memo does not stop the tag line: lines are tested alone.
    EXPECT_EQ(rows[1].name, "合同.pdf");
    // For a file row, the folder column is the parent with its trailing slash, and the type is the
    // extension with its dot.
    EXPECT_EQ(rows[1].folder, root + "/docs/");
    EXPECT_EQ(rows[1].type, ".pdf");
    EXPECT_EQ(rows[1].tags, "文件Tag:<文件>+合同+2023+");
    EXPECT_EQ(rows[1].timeText, "2001-09-09 01:46:40");

    // A path that is gone still gives a row, without a time, last.
    EXPECT_EQ(rows[2].path(), root + "/gone/旧.txt");
    // An empty time text is how a path missing from the disk shows.
    EXPECT_EQ(rows[2].timeText, "");
}

// The kind switches and an empty matcher. With 合同, files give 合同.pdf and gone/旧.txt and folders
// give 项目. An empty matcher keeps all four tag lines. "Tag" matches every tag line through its
// prefix, while a word found only in a memo matches nothing.
TEST_F(ExportSearchFileTest, ChoosesRowKindsAndListsAllWithoutTags) {
    auto files = searchExportLines(lines(), TagMatcher({"合同"}, {}), ResultKinds{true, false});
    EXPECT_EQ(files.size(), 2u);  // the memo-only object gives none
    auto folders = searchExportLines(lines(), TagMatcher({"合同"}, {}), ResultKinds{false, true});
    ASSERT_EQ(folders.size(), 1u);
    auto all = searchExportLines(lines(), TagMatcher{}, ResultKinds{true, true});
    EXPECT_EQ(all.size(), 4u);
    auto byPrefix = searchExportLines(lines(), TagMatcher({"Tag"}, {}), ResultKinds{true, true});
    EXPECT_EQ(byPrefix.size(), 4u);  // the prefix is part of the line tested
    auto memoWord = searchExportLines(lines(), TagMatcher({"第一行"}, {}), ResultKinds{true, true});
    EXPECT_TRUE(memoWord.empty());
}

// After a memo line, the rest of the record belongs to the memo until the separator. Tag-looking
// lines, even after a path-looking line, are therefore not records.
TEST(ExportSearchTest, AMemoLineIsNeverARecord) {
    const std::string memoFirst = "文件Memo:first line";
    // Both the file and the folder tag forms are forged, so each prefix is checked.
    for (const std::string forged : {"文件Tag:x", "目录Tag:x"}) {
        const std::string text =
            exportText({{"/d/a.txt", "文件Tag:<文件>+甲", memoFirst, forged, "/d/b.txt", forged},
                        {"/d/c.txt", "文件Memo:x", forged}});
        // Splits at CRLF and stops at the last CRLF. Unlike readExportLines, it does not keep the
        // trailing empty line, which the search does not need.
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            lines.push_back(text.substr(start, end - start));
        }
        auto rows = searchExportLines(lines, TagMatcher{}, ResultKinds{true, true});
        ASSERT_EQ(rows.size(), 1u) << forged;
        EXPECT_EQ(rows[0].path(), "/d/a.txt");
        // Only the tag line at index 1 (the one right after /d/a.txt) counts as a tag line.
        EXPECT_EQ(exportTagLines(lines), std::vector<std::size_t>{1});
    }
}

// The name's raw bytes must survive the round trip of export record, file write, line read and
// search. Only then does the path found still name the file on the disk and get a time.
TEST(ExportSearchTest, ANameThatIsNotUtf8ReadsBackAsItself) {
    test::TempDir dir;
    auto files = makeSystemFileIo();
    const std::string folder = dir.path().string() + "/文档";
    const std::string latin1 = folder + "/caf\xE9s.txt";  // Latin-1 "cafés.txt"
    test::writeBytes(latin1, "x");
    // The record is built for the existing file and must not be empty, because its path is written
    // first.
    auto record = fileExportRecord(ExportedFile{latin1, "<文件>+甲", ""});
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->starts_with(latin1 + "\r\n"));  // the name's own bytes
    ASSERT_TRUE(files->writeFile(dir / "export.txt", *record));
    auto lines = readExportLines(*files, dir / "export.txt");
    ASSERT_TRUE(lines);
    auto rows = searchExportLines(*lines, TagMatcher({"甲"}, {}), ResultKinds{true, false});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].path(), latin1);
    // A non-empty time proves the path read back points to the real file.
    EXPECT_FALSE(rows[0].timeText.empty());  // found on the disk
}

TEST(ExportSearchTest, SharesTheExportNameMarkerWithTheExport) {
    // Both headers in one file: the marker is defined once.
    EXPECT_NE(folderExportFile("/p", "/d", false, "x").string().find(kExportNameMarker),
              std::string::npos);
}

// The lines are the decoded text cut at each CRLF. Index 1 is the first record's tag line, and
// indices 4 and 5 are its separator lines after the two memo lines. The text's final CRLF leaves
// an empty last line.
TEST_F(ExportSearchFileTest, ReadsTheFileAsGbkCutAtCrLf) {
    auto read = lines();
    EXPECT_EQ(read[1], "文件Tag:<文件>+合同+2023+");
    EXPECT_EQ(read[4], " ");
    EXPECT_EQ(read[5], "******");
    EXPECT_EQ(read.back(), "");
    // A missing export is an error with NotFound, not an empty list of lines.
    auto missing = readExportLines(*files, dir / "none.txt");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
}

// Reduces each row to its path, tags and time joined by tabs, so that two searches can be compared
// as plain strings.
std::vector<std::string> rowTexts(const std::vector<ResultRow>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) {
        texts.push_back(row.path() + "\t" + row.tags + "\t" + row.timeText);
    }
    return texts;
}

// Streamed through buffers smaller than a line, than a record and than the file, the search
// gives exactly the rows of the whole-file search, for every matcher and kind.
TEST_F(ExportSearchFileTest, StreamingGivesTheRowsOfTheWholeFile) {
    // Surrounds 3000 extra records with copies of the fixture text. Each extra record's memo holds
    // a real CRLF, followed by space and asterisk lines inside the record, so separator-like lines
    // appear in the middle of records. Odd i carry 合同.
    std::string big = text;
    for (int i = 0; i < 3000; ++i) {  // far more than one buffer of the default size
        big += exportText({{"/d/" + std::to_string(i) + ".txt",
                            i % 2 ? "文件Tag:<文件>+合同+" : "文件Tag:<文件>+报告",
                            "文件Memo:行\r\n", " ", "******"}});
    }
    big += text;
    // Checks the encoded file is larger than two default buffers, so the default size also has to
    // cross buffer ends.
    ASSERT_GT(codepage::encode(big).size(), 2 * LineFileReader::kBufferSize);
    // Also tried: a text ending in a lone CR, and an empty file, as edge cases at the end of the
    // stream.
    for (const std::string& content : {text, big, text + "\r", std::string()}) {
        ASSERT_TRUE(files->writeFile(dir / "export.txt", codepage::encode(content)));
        for (const auto& [matcher, kinds] :
             {std::pair{TagMatcher({"合同"}, {"草稿"}), ResultKinds{true, true}},
              std::pair{TagMatcher{}, ResultKinds{true, false}},
              std::pair{TagMatcher{}, ResultKinds{false, true}}}) {
            // The reference is the search over the whole file's lines. Each streamed run must give
            // exactly these rows, in this order.
            const auto whole = rowTexts(searchExportLines(lines(), matcher, kinds));
            for (std::size_t buffer :
                 {std::size_t{1}, std::size_t{7}, LineFileReader::kBufferSize}) {
                auto streamed = searchExportFile(dir / "export.txt", matcher, kinds, buffer);
                ASSERT_TRUE(streamed) << streamed.error().message;
                EXPECT_EQ(rowTexts(*streamed), whole) << "buffer " << buffer;
            }
        }
    }
    // A missing file fails with NotFound, as readExportLines does.
    auto missing = searchExportFile(dir / "none.txt", TagMatcher{}, ResultKinds{});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    // A FIFO with no writer would block a plain open for reading. The call returning
    // InvalidArgument shows that a file which is not regular is refused before it is read.
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    auto fifo = searchExportFile(dir / "fifo.txt", TagMatcher{}, ResultKinds{});  // no hang
    ASSERT_FALSE(fifo);
    EXPECT_EQ(fifo.error().code, ErrorCode::InvalidArgument);
}

// Only names in the folder itself that contain "tag_memo_output_" and end in .txt, in any case,
// are candidates. The .csv file, notes.txt and the newer file in data/ are left out.
TEST(ExportCandidatesTest, TheNewestCandidateOfTheProgramFolderItself) {
    test::TempDir home;
    const std::pair<const char*, std::time_t> files[] = {
        {"C盘_tag_memo_output_2021年3月4日.txt", 5},
        {"docs_tag_memo_output_2021年3月5日.txt", 9},
        {"tag_memo_output_2021年3月6日.TXT", 7},
        {"notes.txt", 20},
        {"x_tag_memo_output_.csv", 30},
    };
    // The last-write times decide the newest: docs at 9, ahead of 7 and 5. notes.txt (20) and the
    // .csv (30) are newer but are not candidates.
    for (const auto& [name, time] : files) {
        test::writeBytes(home / name, "x");
        test::setLastWrite(home / name, time);
    }
    test::writeBytes(home / "data/tag_memo_output_2021年3月7日.txt", "all drives");
    test::setLastWrite(home / "data/tag_memo_output_2021年3月7日.txt", 99);

    auto names = listExportCandidates(home.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (TextList{"C盘_tag_memo_output_2021年3月4日.txt",
                               "docs_tag_memo_output_2021年3月5日.txt",
                               "tag_memo_output_2021年3月6日.TXT"}));
    // The newest candidate is picked by last-write time, not by the date in its name.
    EXPECT_EQ(newestExportCandidate(home.path()).value(),
              home / "docs_tag_memo_output_2021年3月5日.txt");

    test::TempDir empty;
    // A folder with no candidate fails with the user-facing text kNoExportFile.
    auto none = newestExportCandidate(empty.path());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, search_text::kNoExportFile);
}

}  // namespace
}  // namespace qm
