/*
 * Checks the tag search on each kind of test volume against a step-by-step reference search. Both
 * produce the same rows, and when files are searched, the same path file. buildTree makes a tree
 * with records of many shapes, hidden files, a memo-only folder, tied times and, on ext4, a folder
 * symlink. Fixed trees then cover emptied records, long records, refused reads and listings, a
 * second search while one runs, input checks, default path lists, and the columns of a result row.
 */
#include "core/search/tag_search.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <set>

#include "core/platform/codepage.h"
#include "core/search/record_reading.h"
#include "core/search/search_fixture.h"
#include "core/search/search_texts.h"
#include "core/search/tagged_files.h"
#include "core/store/tag_store.h"
#include "core/tagging/remove_tags.h"
#include "core/walk/fake_tree.h"
#include "core/walk/folder_walkers.h"
#include "support/failing_platform.h"
#include "support/test_volume.h"

namespace qm {
namespace {

using test::VolumeKind;

// Decodes the GBK path file, cuts it at CRLF and sorts it, so walks that list files in different
// orders compare equal.
std::vector<std::string> pathFileLines(const std::filesystem::path& file) {
    std::string text = codepage::decode(test::readBytes(file));
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The search done the slow way, step by step as the product describes it: the parallel walk into
// the path file, the file read back, every stream tested, every record read again and matched;
// then the sub-folders listed and each desktop.ini read.
std::vector<ResultRow> slowSearch(ParallelWalker& walker, StreamStore& streams, FileIo& files,
                                  const std::string& folder, const TagMatcher& matcher,
                                  const ResultKinds& kinds) {
    std::vector<ResultRow> rows;
    // Files: a path is tagged when its streamtag stream has a size above zero. Only those are read
    // and matched, and each match is a row with the tidied record and its last-write time.
    if (kinds.files) {
        EXPECT_TRUE(walker.WalkFilesParallel(folder));
        TextList tagged;
        for (const auto& path : pathFileLines(walker.pathFile())) {
            if (auto size = streams.size(path, "streamtag"); size && *size > 0) {
                tagged.push_back(path);
            }
        }
        for (const auto& path : tagged) {
            std::string record = search_detail::readFileRecord(streams, path);
            if (matcher.matches(record)) {
                rows.push_back(
                    fileRow(path, search_detail::tidyRecord(record), lastWriteTime(path)));
            }
        }
    }
    // Folders: each folder listed under the start has its desktop.ini record read. An empty record
    // is never a row, even for a matcher that would accept any text.
    if (kinds.folders) {
        TextList folders;
        FindSubfolders(folder, folders, true, true);
        for (const auto& path : folders) {
            std::string record = search_detail::readFolderRecord(files, path);
            if (!record.empty() && matcher.matches(record)) {
                rows.push_back(
                    folderRow(path, search_detail::tidyRecord(record), lastWriteTime(path)));
            }
        }
    }
    // Sorting at the end puts file and folder rows into one newest-first order, as the search
    // does.
    sortNewestFirst(rows);
    return rows;
}

// Flattens every column, including marked and rowValue, into one string per row, so a difference
// shows exactly which column differs.
std::vector<std::string> describe(const std::vector<ResultRow>& rows) {
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        lines.push_back(std::string(row.kind == ObjectKind::File ? "F " : "D ") + row.name + " | " +
                        row.folder + " | " + row.type + " | " + row.tags + " | " + row.timeText +
                        (row.marked ? " | marked" : "") + " | " + std::to_string(row.rowValue()));
    }
    return lines;
}

class TagSearchTest : public test::VolumeTest {
protected:
    void SetUp() override {
        test::VolumeTest::SetUp();
        root = fresh().string();
    }

    // A tree with records of every shape; last-write times set last, ties included.
    void buildTree() {
        const std::pair<const char*, const char*> files[] = {
            {"合同 2023.pdf", "<文件>+合同+2023+合同+"},
            {"a/b/草稿.doc", "<文件>+合同+2023+草稿"},
            {"a/b/c/深 层.txt", "<文件>+2023+合同范本"},
            {"a/plain.txt", ""},
            {"a/XABY", "<文件>+XABY"},
            {"a/.hidden", "<文件>+合同+2023+<文件>+丙+"},
            {"e/空/marker-only", "<文件>"},
            {"e/dup1.md", "<文件>+合同+2023"},
            {"e/dup2.md", "<文件>+合同+2023"},
        };
        for (const auto& [path, record] : files) {
            // An empty record means the file is written plain, with no tag stream.
            if (*record == '\0') {
                test::writeBytes(fresh() / path, "x");
            } else {
                test::tagFile(*streams, fresh() / path, record);
            }
        }
        // Tags the start folder itself. No search lists it, so it appears in no expected result.
        test::tagFolder(fresh(), "<目录>+合同+2023");  // the start folder is never listed
        test::tagFolder(fresh() / "a", "<目录>+合同+2023+合同");
        test::tagFolder(fresh() / "a/b", "<目录>+合同+草稿");
        // e/空 holds only a memo, so it has no folder record.
        test::tagFolder(fresh() / "e/空", "", "只有备注");
        // Only on ext4: a tagged target folder and a symlink to it under e/. Both count as
        // folders, but the link is not walked into.
        if (GetParam() == VolumeKind::Ext4) {
            std::filesystem::create_directories(fresh() / "target");
            test::tagFolder(fresh() / "target", "<目录>+2023+合同");
            std::filesystem::create_directory_symlink(fresh() / "target", fresh() / "e/link");
        }
        // Each file is 100 s newer than the one before, in table order. The last, dup2.md, ends at
        // t.
        std::time_t t = 1'600'000'000;
        for (const auto& [path, record] : files) {
            test::setLastWrite(fresh() / path, t += 100);
        }
        test::setLastWrite(fresh() / "e/dup2.md", t);  // same second as dup1's neighbour
        // dup1.md is moved to dup2's second, so the two tie and their order must come from their
        // paths.
        test::setLastWrite(fresh() / "e/dup1.md", t);
        // a is 50 s newer than every file, and a/b is older than most of them.
        test::setLastWrite(fresh() / "a", t + 50);
        test::setLastWrite(fresh() / "a/b", t - 1000);
        if (GetParam() == VolumeKind::Ext4) {
            test::setLastWrite(fresh() / "target", t - 5000);
        }
    }

    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    test::TempDir home;
    JobSlot slot{home.path()};
    ParallelWalker walker{slot, home / "temp_qmk.txt"};
    std::string root;
};

// 合同 2023.pdf is set newest, so it comes first. Its stored repeat of 合同 and its trailing '+' are
// gone from the tags column.
TEST_P(TagSearchTest, FindsTheRowsOfTheCheckedTags) {
    buildTree();
    test::setLastWrite(fresh() / "合同 2023.pdf", 1'700'000'000);
    auto result = runTagSearch(walker, *files, {root}, TagMatcher({"合同", "2023"}, {"草稿"}),
                               ResultKinds{true, true});
    ASSERT_TRUE(result) << result.error().message;
    auto rows = describe(result->rows);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), "F 合同 2023.pdf | " + root + "/ | .pdf | <文件>+合同+2023 | " +
                                timeText(1'700'000'000) + " | marked | 0");
    // The folder a is the newest after that file (t + 50). Its record's repeated 合同 is dropped
    // too, and folder rows have value 10.
    const std::string folderRowText = "D a | " + root + "/a | 文件夹 | <目录>+合同+2023 | " +
                                      result->rows[1].timeText + " | marked | 10";
    EXPECT_EQ(rows[1], folderRowText);  // the folder is the next newest
    std::set<std::string> names;
    for (const auto& row : result->rows) {
        names.insert(row.name);
    }
    // 草稿.doc and a/b hold the excluded 草稿, XABY and marker-only lack the included tags, and the
    // start folder is never listed. 深 层.txt matches because 合同范本 contains 合同.
    std::set<std::string> expected{"合同 2023.pdf", "a",       "深 层.txt",
                                   ".hidden",       "dup1.md", "dup2.md"};
    if (GetParam() == VolumeKind::Ext4) {
        expected.insert("link");  // listed as a folder, never walked into
        expected.insert("target");
    }
    EXPECT_EQ(names, expected);
    for (const auto& row : result->rows) {
        if (row.name == ".hidden") {
            // The repeated kind marker and the trailing '+' are dropped. A name that starts with a
            // dot has the whole name as its type.
            EXPECT_EQ(row.tags, "<文件>+合同+2023+丙");
            EXPECT_EQ(row.type, ".hidden");
        }
    }
    // Files of the same second come by path.
    std::vector<std::string> order;
    for (const auto& row : result->rows) {
        if (row.name.starts_with("dup")) {
            order.push_back(row.name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"dup1.md", "dup2.md"}));
}

// Removing the last tag empties the record: the object is then untagged for every search, on
// every kind of volume, whatever the store leaves behind (an empty stream or none).
TEST_P(TagSearchTest, ARecordEmptiedByRemovingItsLastTagIsNotTagged) {
    test::tagFile(*streams, fresh() / "emptied.txt", "<文件>+甲");
    test::tagFile(*streams, fresh() / "kept.txt", "<文件>+乙");
    test::tagFolder(fresh() / "emptied", "<目录>+甲");
    TagStore store(*streams, *files);
    for (const auto& object : {fresh() / "emptied.txt", fresh() / "emptied"}) {
        auto removed = removeTag(store, {object}, "甲");
        ASSERT_TRUE(removed);
        ASSERT_EQ(removed->size(), 1u);
        // removeTag reports one result per object, and each must succeed before the search.
        ASSERT_TRUE((*removed)[0].ok()) << object;
    }
    auto result = runTagSearch(walker, *files, {root}, TagMatcher{}, ResultKinds{true, true});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->counts.taggedFiles, 1u);
    EXPECT_EQ(result->counts.folderRecords, 0u);
    ASSERT_EQ(result->rows.size(), 1u);
    EXPECT_EQ(result->rows[0].name, "kept.txt");
}

// Each pair of matcher and kinds runs through runTagSearch and slowSearch. The slow search uses
// its own walker writing to another home but sharing the slot, since the two run one after the
// other.
TEST_P(TagSearchTest, GivesTheSameRowsAndPathFileAsTheStepByStepSearch) {
    buildTree();
    const std::vector<std::pair<TagMatcher, ResultKinds>> searches = {
        {TagMatcher({"合同", "2023"}, {"草稿"}), {true, true}},
        {TagMatcher({"合同"}, {}), {true, false}},
        {TagMatcher({"文件"}, {}), {true, true}},
        {TagMatcher({"AB"}, {"Z"}), {true, true}},
        {TagMatcher{}, {true, true}},
        {TagMatcher{}, {false, true}},
        {TagMatcher({"合同"}, {"2023"}), {false, true}},
    };
    test::TempDir otherHome;
    ParallelWalker slowWalker(slot, otherHome / "temp_qmk.txt");
    for (const auto& [matcher, kinds] : searches) {
        auto fast = runTagSearch(walker, *files, {root}, matcher, kinds);
        ASSERT_TRUE(fast) << fast.error().message;
        auto slow = slowSearch(slowWalker, *streams, *files, root, matcher, kinds);
        EXPECT_EQ(describe(fast->rows), describe(slow));
        // Path files are compared only when files were searched, since only then does a walk write
        // them.
        if (kinds.files) {
            EXPECT_EQ(pathFileLines(walker.pathFile()), pathFileLines(slowWalker.pathFile()));
        }
    }
}

// CollectTaggedFiles lists the eight files with a record, and not a/plain.txt. Its walk also
// writes the path file of every file.
TEST_P(TagSearchTest, CollectTaggedFilesListsEveryFileWithARecord) {
    buildTree();
    auto tagged = CollectTaggedFiles(walker, root + "/");
    ASSERT_TRUE(tagged) << tagged.error().message;
    std::sort(tagged->begin(), tagged->end());
    std::vector<std::string> expected;
    for (const char* path : {"合同 2023.pdf", "a/b/草稿.doc", "a/b/c/深 层.txt", "a/XABY",
                             "a/.hidden", "e/空/marker-only", "e/dup1.md", "e/dup2.md"}) {
        expected.push_back(root + "/" + path);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(*tagged, expected);
    // The path file lists every file, tagged or not, desktop.ini included.
    auto lines = pathFileLines(walker.pathFile());
    // 9 files plus the desktop.ini of the start, a, a/b and e/空. On ext4, one more for target's.
    // The link's copy is not listed, because the link is not walked.
    EXPECT_EQ(lines.size(), 9u + 4u + (GetParam() == VolumeKind::Ext4 ? 1u : 0u));
    EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), root + "/a/plain.txt"));
}

// A record of 300 tags matched by its last tag, 末尾, proves that the whole record is read and not
// only its start.
TEST_P(TagSearchTest, LongRecordsAreReadWhole) {
    std::string record = "<文件>+";
    for (int i = 0; i < 300; ++i) {
        record += "标签" + std::to_string(i) + "+";
    }
    record += "末尾";
    test::tagFile(*streams, fresh() / "long.txt", record);
    auto result = runTagSearch(walker, *files, {root}, TagMatcher({"末尾"}, {}), ResultKinds{});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->rows.size(), 1u);
    EXPECT_EQ(result->rows[0].tags, search_detail::tidyRecord(record));
}

INSTANTIATE_TEST_SUITE_P(Volumes, TagSearchTest, test::kAllVolumes, test::VolumeKindName{});

// Wraps the real stream store in failing stores where a test needs them. Each test gets its own
// tree and home.
class TagSearchFaultTest : public ::testing::Test {
protected:
    std::unique_ptr<StreamStore> real = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    test::TempDir dir;
    test::TempDir home;
    JobSlot slot{home.path()};
    ParallelWalker walker{slot, home / "temp_qmk.txt"};
};

TEST_F(TagSearchFaultTest, UnreadableStreamsAndFoldersCountAsEmptyAndAreNamed) {
    test::tagFile(*real, dir / "ok/a.txt", "<文件>+甲");
    test::tagFile(*real, dir / "refused/b.txt", "<文件>+甲");
    test::tagFile(*real, dir / "unlisted/c.txt", "<文件>+甲");
    // Reads of any path containing "refused" fail with Io. The Refusing reader fails the listing
    // of "unlisted" with AccessDenied.
    test::FailingStreamStore failing(*real, test::failOn(test::Op::Read, "refused", ErrorCode::Io));
    struct Refusing final : DirectoryReader {
        Result<void> list(const std::string& folder, DirectoryListing& listing) override {
            if (folder.find("unlisted") != std::string::npos) {
                listing.reset();
                return fail(ErrorCode::AccessDenied, "refused by the test", folder);
            }
            return systemDirectoryReader().list(folder, listing);
        }
    } reader;
    SearchControl control;
    control.streams = &failing;
    control.reader = &reader;
    auto result = runTagSearch(walker, *files, {dir.path().string()}, TagMatcher({"甲"}, {}),
                               ResultKinds{}, control);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->rows.size(), 1u);
    EXPECT_EQ(result->rows[0].path(), (dir / "ok/a.txt").string());
    // refused/b.txt counts as untagged, and unlisted/c.txt is never seen, so one tagged file
    // remains.
    EXPECT_EQ(result->counts.taggedFiles, 1u);
    // The folder that could not be read is named, once, whichever kinds were searched; the
    // record the system refused (an I/O error) is named with its file whenever files are searched.
    for (const ResultKinds kinds : {ResultKinds{true, true}, ResultKinds{false, true}}) {
        auto searched = runTagSearch(walker, *files, {dir.path().string()}, TagMatcher({"甲"}, {}),
                                     kinds, control);
        ASSERT_TRUE(searched);
        std::map<std::string, ErrorCode> named;
        for (const auto& skipped : searched->unreadable) {
            // emplace failing on a repeated path shows that a path was named twice.
            EXPECT_TRUE(named.emplace(skipped.path, skipped.error.code).second) << skipped.path;
        }
        std::map<std::string, ErrorCode> expected{
            {(dir / "unlisted").string(), ErrorCode::AccessDenied}};
        if (kinds.files) {
            expected.emplace((dir / "refused/b.txt").string(), ErrorCode::Io);
        }
        EXPECT_EQ(named, expected);
    }
}

// The fast reader itself refused (an I/O error, a denied read): the file counts as untagged and
// is named with the system's reason, the other files are found.
TEST_F(TagSearchFaultTest, FastReadsRefusedAreNamed) {
    test::tagFile(*real, dir / "ok/a.txt", "<文件>+甲");
    test::tagFile(*real, dir / "io/b.txt", "<文件>+甲");
    test::tagFile(*real, dir / "denied/c.txt", "<文件>+甲");
    SearchControl control;
    control.streamReadFault = [](const std::string& path) {
        return path.find("/io/") != std::string::npos       ? EIO
               : path.find("/denied/") != std::string::npos ? EACCES
                                                            : 0;
    };
    auto result = runTagSearch(walker, *files, {dir.path().string()}, TagMatcher({"甲"}, {}),
                               ResultKinds{}, control);
    ASSERT_TRUE(result) << result.error().message;
    ASSERT_EQ(result->rows.size(), 1u);
    EXPECT_EQ(result->rows[0].path(), (dir / "ok/a.txt").string());
    std::map<std::string, Error> named;
    for (const auto& skipped : result->unreadable) {
        named.emplace(skipped.path, skipped.error);
    }
    ASSERT_EQ(named.size(), 2u);
    const Error& io = named.at((dir / "io/b.txt").string());
    EXPECT_EQ(io.code, ErrorCode::Io);
    EXPECT_EQ(io.message, std::string("cannot read the record: ") + std::strerror(EIO));
    EXPECT_EQ(named.at((dir / "denied/c.txt").string()).code, ErrorCode::AccessDenied);
}

// The first search blocks inside its listing and holds the walker's job. A second call on the same
// walker during that time is refused with Busy, and the first still finishes with its row.
TEST_F(TagSearchFaultTest, ASecondSearchWhileOneRunsIsRefused) {
    test::tagFile(*real, dir / "a.txt", "<文件>+甲");
    struct Holding final : DirectoryReader {
        std::promise<void> entered;
        std::shared_future<void> release;
        Result<void> list(const std::string& folder, DirectoryListing& listing) override {
            // dir holds only a.txt, so list runs once and entered is set once.
            entered.set_value();
            release.wait();
            return systemDirectoryReader().list(folder, listing);
        }
    } reader;
    std::promise<void> releaser;
    reader.release = releaser.get_future().share();
    auto entered = reader.entered.get_future();
    SearchControl control;
    control.reader = &reader;
    auto first = std::async(std::launch::async, [&] {
        return runTagSearch(walker, *files, {dir.path().string()}, TagMatcher({"甲"}, {}),
                            ResultKinds{}, control);
    });
    // Waiting here guarantees the first search is inside its walk before the second call is made.
    entered.wait();
    auto second = CollectTaggedFiles(walker, dir.path().string());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().code, ErrorCode::Busy);
    // Releasing only after the refusal checks that the first search did not block the second one,
    // but refused it.
    releaser.set_value();
    auto done = first.get();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->rows.size(), 1u);
}

// Each refusal carries the text the user sees. Searching the computer root is refused before any
// walk, so no path file is created. An empty list of default paths is refused as well.
TEST(TagSearchChecksTest, RefuseWithTheTextsTheUserSees) {
    EXPECT_EQ(checkResultKinds(ResultKinds{false, false}).error().message,
              search_text::kNeitherKind);
    EXPECT_TRUE(checkResultKinds(ResultKinds{false, true}));
    EXPECT_EQ(checkCurrentFolder("").error().message, search_text::kChooseFolder);
    EXPECT_EQ(checkCurrentFolder(search_text::kMyComputer).error().message,
              search_text::kMyComputerUnsupported);
    EXPECT_TRUE(checkCurrentFolder("/home/"));

    test::TempDir home;
    JobSlot slot(home.path());
    ParallelWalker walker(slot, home / "temp_qmk.txt");
    auto files = makeSystemFileIo();
    auto refused = searchCurrentFolder(walker, *files, search_text::kMyComputer, TagMatcher{}, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, search_text::kMyComputerUnsupported);
    EXPECT_FALSE(std::filesystem::exists(walker.pathFile()));
    auto noPaths = searchDefaultPaths(walker, *files, "", TagMatcher{}, {});
    ASSERT_FALSE(noPaths);
    EXPECT_EQ(noPaths.error().message, search_text::kNoDefaultPaths);
}

// The value is split at ':'. Empty pieces are skipped and trailing slashes are cut, except on "/"
// itself, so "/data::/" gives "/data" and "/". A value with no folder at all, such as ":", fails.
TEST(TagSearchChecksTest, DefaultSearchPathsAreSplitAtColons) {
    struct Case {
        const char* value;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"/home/a/docs", {"/home/a/docs"}},
        {"/home/a/docs/:/srv/共享/", {"/home/a/docs", "/srv/共享"}},
        {"/data::/", {"/data", "/"}},
        {"/x:", {"/x"}},
    };
    for (const auto& c : cases) {
        auto folders = defaultSearchFolders(c.value);
        ASSERT_TRUE(folders) << c.value;
        EXPECT_EQ(*folders, c.folders) << c.value;
    }
    EXPECT_FALSE(defaultSearchFolders(":"));
}

// The folders are searched in list order, and their rows are joined: a.txt, b.txt and sub. Each
// walk rewrites the path file, so only the last folder's files remain in it.
TEST(TagSearchChecksTest, DefaultPathsAreSearchedInOrder) {
    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    test::TempDir one, two, home;
    test::tagFile(*streams, one / "a.txt", "<文件>+甲");
    test::tagFile(*streams, two / "b.txt", "<文件>+甲");
    test::tagFolder(two / "sub", "<目录>+甲");
    JobSlot slot(home.path());
    ParallelWalker walker(slot, home / "temp_qmk.txt");
    auto result =
        searchDefaultPaths(walker, *files, one.path().string() + ":" + two.path().string() + "/",
                           TagMatcher({"甲"}, {}), ResultKinds{true, true});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rows.size(), 3u);
    // The path file holds the walk of the last folder searched.
    EXPECT_EQ(
        pathFileLines(walker.pathFile()),
        (std::vector<std::string>{(two / "b.txt").string(), (two / "sub/desktop.ini").string()}));
}

// Times are rendered in UTC. A file row splits its path at the last slash and takes its type from
// the last dot, and a missing time gives an empty text. A folder row keeps its own path as its
// folder, and time 0 still gives the epoch text.
TEST(ResultRowTest, TimeTextAndPathColumns) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(timeText(1'614'834'367), "2021-03-04 05:06:07");
    auto file = fileRow("/home/报告/合同.final.pdf", "<文件>+甲", std::nullopt);
    EXPECT_EQ(file.name, "合同.final.pdf");
    EXPECT_EQ(file.folder, "/home/报告/");
    EXPECT_EQ(file.type, ".pdf");
    EXPECT_EQ(file.timeText, "");
    EXPECT_EQ(file.path(), "/home/报告/合同.final.pdf");
    auto folder = folderRow("/home/报告", "<目录>+乙", 0);
    EXPECT_EQ(folder.name, "报告");
    EXPECT_EQ(folder.folder, "/home/报告");
    EXPECT_EQ(folder.type, "文件夹");
    EXPECT_EQ(folder.rowValue(), 10);
    EXPECT_EQ(folder.timeText, "1970-01-01 00:00:00");
    // A dot in a folder name is not an extension: only the last path part is looked at.
    EXPECT_EQ(extensionOf("/a.b/noext"), "");
    // The parent keeps its trailing slash. "/a/b/" gives "/a/", and "/a" gives the root "/".
    EXPECT_EQ(parentFolderOf("/a/b/"), "/a/");
    EXPECT_EQ(parentFolderOf("/a"), "/");
}

}  // namespace
}  // namespace qm
