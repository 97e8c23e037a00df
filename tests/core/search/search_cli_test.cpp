// quillmark-cli search, search-memo and search-export on real trees of every volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/platform/codepage.h"
#include "core/search/result_row.h"
#include "core/search/search_fixture.h"
#include "support/cli_runner.h"
#include "support/long_tree.h"
#include "support/test_volume.h"

namespace qm {
namespace {

// Runs the built command-line program on each kind of volume. Each run gets the fixture's home
// folder and its own scratch folder.
class SearchCliTest : public test::VolumeTest {
protected:
    void SetUp() override {
        test::VolumeTest::SetUp();
        // Returns early when the volume setup skipped or failed, so no program is looked up for a
        // volume that is not there.
        if (IsSkipped() || HasFailure()) {
            return;
        }
        auto cli = test::builtCli();
        if (!cli) {
            FAIL() << "quillmark-cli is not built: CTest builds it before these tests";
        }
        m_cli = *cli;
    }
    test::CliRun run(const std::vector<std::string>& arguments) {
        return test::runCli(m_cli, home.path(), arguments, m_scratch.path());
    }
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    test::TempDir home;

private:
    std::filesystem::path m_cli;
    test::TempDir m_scratch;
};

TEST_P(SearchCliTest, SearchListsHitsNewestFirst) {
    const std::string root = fresh().string();
    test::tagFile(*streams, fresh() / "合同/a.pdf", "<文件>+合同+2023+合同+");
    test::tagFile(*streams, fresh() / "合同/b.pdf", "<文件>+合同+2023+草稿");
    test::tagFile(*streams, fresh() / "c.txt", "<文件>+合同");
    test::tagFolder(fresh() / "合同", "<目录>+合同+2023");
    test::setLastWrite(fresh() / "合同/a.pdf", 2'000'000'000);
    test::setLastWrite(fresh() / "合同", 1'000'000'000);

    auto hits =
        run({"search", "-i", "合同", "-i", "2023", "-x", "草稿", "--files", "--folders", root});
    EXPECT_EQ(hits.status, 0);
    // Each hit is one line of kind, path, tidied tags and time, separated by tabs, newest first:
    // a.pdf at 2e9, then the folder at 1e9.
    EXPECT_EQ(hits.out, "file\t" + root + "/合同/a.pdf\t<文件>+合同+2023\t" +
                            timeText(2'000'000'000) + "\nfolder\t" + root +
                            "/合同\t<目录>+合同+2023\t" + timeText(1'000'000'000) + "\n");
    auto all = run({"search", root});
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 3);
    // The exit status tells the outcomes apart: 0 for hits, 1 for no hit, 3 for a folder that does
    // not exist.
    EXPECT_EQ(run({"search", "-i", "没有", root}).status, 1);
    EXPECT_EQ(run({"search", "-i", "合同", root + "/missing"}).status, 3);
    // The path file is written to the home folder given to the run.
    EXPECT_TRUE(std::filesystem::exists(home / "temp_qmk.txt"));
}

// The volume's own folder is not used here. LongTree is built on the temporary folder's volume,
// where a path can pass the length limit.
TEST_P(SearchCliTest, SearchNamesTheFoldersItCannotRead) {
    test::TempDir dir;  // on the temporary folder's volume, where paths may pass the limit
    test::LongTree tree(dir / "root");
    auto searched = run({"--json", "search", (dir / "root").string()});
    // Status 3 with the over-long folder named on stderr, and a JSON count of one unreadable
    // folder on stdout.
    EXPECT_EQ(searched.status, 3);
    EXPECT_NE(searched.err.find(tree.overFolder + ": "), std::string::npos) << searched.err;
    EXPECT_NE(searched.out.find("\"unreadableFolders\": 1"), std::string::npos) << searched.out;
}

TEST_P(SearchCliTest, SearchMemoAndSearchExport) {
    const std::string root = fresh().string();
    test::memoFile(*streams, fresh() / "sub/m.txt", "年度合同备注");
    auto memo = run({"search-memo", "合同", root});
    EXPECT_EQ(memo.status, 0);
    // A memo hit has an empty tags column, hence the two tabs after the path.
    EXPECT_TRUE(memo.out.starts_with("file\t" + root + "/sub/m.txt\t\t")) << memo.out;

    // Without an export file in the home folder, search-export exits 1.
    EXPECT_EQ(run({"search-export"}).status, 1);  // no export file yet
    // The export is found in the home folder by the tag_memo_output_ part of its name, and is
    // written as GBK.
    test::writeBytes(
        home / "x_tag_memo_output_2024年1月1日.txt",
        codepage::encode(root + "/sub/m.txt\r\n文件Tag:<文件>+合同\r\n \r\n******\r\n \r\n"));
    auto exported = run({"search-export", "-i", "合同"});
    EXPECT_EQ(exported.status, 0);
    EXPECT_TRUE(exported.out.starts_with("file\t" + root + "/sub/m.txt\t文件Tag:<文件>+合同\t"))
        << exported.out;
}

INSTANTIATE_TEST_SUITE_P(Volumes, SearchCliTest, test::kAllVolumes, test::VolumeKindName{});

}  // namespace
}  // namespace qm
