/*
 * Checks the memo search on each kind of test volume. File memos are read from their streams at
 * any depth, and a folder's memo from its desktop.ini. The keyword is matched case-sensitively
 * against the text as stored. build() writes one tree with fixed times, so rows come newest first,
 * and paths() cuts the volume prefix off for comparison. Further tests cover an empty keyword, the
 * computer root, a refused empty folder, progress counts, a failing read, and the folders and
 * over-long paths that could not be searched.
 */
#include "core/search/memo_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/search/search_fixture.h"
#include "core/search/search_texts.h"
#include "support/failing_platform.h"
#include "support/long_tree.h"
#include "support/temp_dir.h"
#include "support/test_volume.h"

namespace qm {
namespace {

class MemoSearchTest : public test::VolumeTest {
protected:
    // The tree mixes matching and non-matching memos. a/tag-only.txt holds 合同 only in its tag
    // record. a/b's memo holds 合同 but sits below the start's direct children. The folder memos
    // keep their line break as the literal escape "[\\r\\n]".
    void build() {
        test::memoFile(*streams, fresh() / "top.txt", "会议记录\r\n合同金额");
        test::memoFile(*streams, fresh() / "a/b/c/deep.doc", "第二季度合同");
        test::memoFile(*streams, fresh() / "a/upper.txt", "CONTRACT");
        test::memoFile(*streams, fresh() / "a/empty.txt", "");
        test::tagFile(*streams, fresh() / "a/tag-only.txt", "<文件>+合同");
        test::tagFolder(fresh() / "child", "", "合同[\\r\\n]备注");
        test::tagFolder(fresh() / "split", "", "合[\\r\\n]同");
        test::tagFolder(fresh() / "a/b", "", "合同在更深的文件夹");
        // Times 3000, 2000 and 1000 set the expected order: top.txt, then deep.doc, then child.
        test::setLastWrite(fresh() / "top.txt", 3000);
        test::setLastWrite(fresh() / "a/b/c/deep.doc", 2000);
        test::setLastWrite(fresh() / "child", 1000);
    }
    std::vector<std::string> paths(const std::vector<ResultRow>& rows) {
        std::vector<std::string> result;
        for (const auto& row : rows) {
            // Cuts the volume folder's prefix, so a row for fresh()/top.txt reads "/top.txt".
            result.push_back(row.path().substr(fresh().string().size()));
        }
        return result;
    }
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
};

// Three hits. a/b is not among them, though its memo holds 合同, while deep.doc four levels down is.
// tag-only.txt is missing because its 合同 is in the tag record, not the memo.
TEST_P(MemoSearchTest, FindsFileMemosAtAnyDepthAndFolderMemosOfDirectChildren) {
    build();
    auto rows = searchMemos(*streams, *files, fresh().string() + "/", "合同");
    ASSERT_TRUE(rows) << rows.error().message;
    EXPECT_EQ(paths(*rows), (std::vector<std::string>{"/top.txt", "/a/b/c/deep.doc", "/child"}));
    for (const auto& row : *rows) {
        // Memo rows carry no tags and are always marked.
        EXPECT_EQ(row.tags, "");
        EXPECT_TRUE(row.marked);
    }
    EXPECT_EQ((*rows)[2].type, "文件夹");
    EXPECT_EQ((*rows)[2].name, "child");
}

TEST_P(MemoSearchTest, MatchesTheStoredTextCaseSensitively) {
    build();
    // "contract" finds nothing, because upper.txt stores CONTRACT and the case must match.
    EXPECT_TRUE(searchMemos(*streams, *files, fresh().string(), "contract")->empty());
    EXPECT_EQ(searchMemos(*streams, *files, fresh().string(), "CONTRACT")->size(), 1u);
    // The folder memo is matched as stored: a keyword across its line break does not match,
    // the escape itself does.
    EXPECT_TRUE(searchMemos(*streams, *files, fresh().string(), "合\r\n同")->empty());
    EXPECT_EQ(paths(*searchMemos(*streams, *files, fresh().string(), "合[\\r\\n]同")),
              (std::vector<std::string>{"/split"}));
    // A file memo keeps a real CRLF, so a keyword spanning it matches top.txt.
    EXPECT_EQ(searchMemos(*streams, *files, fresh().string(), "记录\r\n合同")->size(), 1u);
}

// Runs every test above once per kind of test volume, named by VolumeKindName.
INSTANTIATE_TEST_SUITE_P(Volumes, MemoSearchTest, test::kAllVolumes, test::VolumeKindName{});

// An empty keyword and the computer root (with or without a trailing slash) return an empty list
// without error. Only an empty folder is refused, with the kChooseFolder text.
TEST(MemoSearchChecksTest, EmptyKeywordOrMyComputerSearchNothingAndAnEmptyFolderIsRefused) {
    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    test::TempDir dir;
    test::memoFile(*streams, dir / "a.txt", "备注");
    EXPECT_TRUE(searchMemos(*streams, *files, dir.path().string(), "")->empty());
    EXPECT_TRUE(searchMemos(*streams, *files, search_text::kMyComputer, "备注")->empty());
    EXPECT_TRUE(searchMemos(*streams, *files, std::string(search_text::kMyComputer) + "/", "备注")
                    ->empty());
    auto refused = searchMemos(*streams, *files, "", "备注");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, search_text::kChooseFolder);

    WalkStats last;
    SearchControl control;
    // The progress callback keeps the last report, which counts the walk after sub/b.txt is added.
    control.progress = [&](const WalkStats& stats) { last = stats; };
    test::memoFile(*streams, dir / "sub/b.txt", "其他");
    ASSERT_TRUE(searchMemos(*streams, *files, dir.path().string(), "备注", control));
    // The last report counts a.txt and sub/b.txt as files, and one folder.
    EXPECT_EQ(last.files, 2u);
    EXPECT_EQ(last.folders, 1u);

    // A read refused on a.txt makes that memo count as absent: the search succeeds with no rows.
    test::FailingStreamStore failing(*streams, test::failOn(test::Op::Read, "a.txt"));
    EXPECT_TRUE(searchMemos(failing, *files, dir.path().string(), "备注")->empty());
}

// Folders whose listing fails, and the over-long file and folder of LongTree, are each named in
// the unreadable list. The search still succeeds with the one hit in ok/.
TEST(MemoSearchChecksTest, NamesTheFoldersAndPathsItCouldNotSearch) {
    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    test::TempDir dir;
    test::memoFile(*streams, dir / "ok/a.txt", "备注");
    test::memoFile(*streams, dir / "refused/b.txt", "备注");
    test::LongTree tree(dir / "long");
    struct Refusing final : DirectoryReader {
        Result<void> list(const std::string& folder, DirectoryListing& listing) override {
            if (folder.find("refused") != std::string::npos) {
                // The listing is reset before failing, so nothing from a refused folder is
                // searched.
                listing.reset();
                return fail(ErrorCode::AccessDenied, "refused by the test", folder);
            }
            return systemDirectoryReader().list(folder, listing);
        }
    } reader;
    SearchControl control;
    control.reader = &reader;
    std::vector<UnreadableFolder> unreadable;
    // The unreadable list is filled through the out pointer, beside the rows.
    auto rows = searchMemos(*streams, *files, dir.path().string(), "备注", control, &unreadable);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1u);
    std::vector<std::string> named;
    for (const auto& skipped : unreadable) {
        named.push_back(skipped.path);
    }
    // Both sides are sorted, because the order in which folders are reported is not fixed.
    std::sort(named.begin(), named.end());
    std::vector<std::string> expected{(dir / "refused").string(), tree.longFile, tree.overFolder};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(named, expected);
}

}  // namespace
}  // namespace qm
