#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

#include "core/maintenance/export_format.h"
#include "core/maintenance/export_job.h"
#include "core/maintenance/rewrite_jobs.h"
#include "core/platform/codepage.h"
#include "core/platform/profile.h"
#include "support/failing_platform.h"
#include "support/test_volume.h"

namespace qm {
namespace {

std::string gbk(std::string_view s) {
    return codepage::encode(s);
}
const std::string kSep = " \r\n******\r\n \r\n";

class MaintenanceJobsTest : public test::VolumeTest {
protected:
    void SetUp() override {
        test::VolumeTest::SetUp();
        if (IsSkipped() || HasFailure()) {
            return;
        }
        root = fresh() / "树";
        // One exported file per folder keeps the expected order independent of listing order.
        file(root / "合同.doc", "<文件>+合同+2023+合同+", "");
        file(root / "plain.txt", "", "");
        file(root / "子/memo.txt", "", "第一行\r\n第二行");
        file(root / "子/深/report-QM[a#b].doc", "", "");
        file(root / "$回收/x.txt", "<文件>+合同", "");
        folder(root / "子", "<目录>+X+X", "备注[\\r\\n]两行");
        folder(root / "子/深", "甲+乙", "");
    }
    void file(const std::filesystem::path& path, std::string tag, std::string memo) {
        test::writeBytes(path, "data");
        if (!tag.empty()) {
            ASSERT_TRUE(streams->write(path, "streamtag", gbk(tag)));
        }
        if (!memo.empty()) {
            ASSERT_TRUE(streams->write(path, "streammemo", gbk(memo)));
        }
    }
    void folder(const std::filesystem::path& path, std::string tag, std::string memo) {
        std::string ini = "[文件夹标签]\r\n标签内容=" + tag + "\r\n";
        if (!memo.empty()) {
            ini += "[文件夹备注]\r\n备注内容=" + memo + "\r\n";
        }
        test::writeBytes(path / "desktop.ini", gbk(ini));
    }
    std::string fileTag(const std::filesystem::path& path) {
        auto value = streams->read(path, "streamtag");
        return value ? codepage::decode(*value) : "";
    }
    MaintenanceContext context() { return {*streams, *files, nullptr, {}, {}}; }

    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    test::TempDir home;
    JobSlot slot{home.path()};
    std::filesystem::path root;
};

TEST_P(MaintenanceJobsTest, ExportsOneFolderByteForByte) {
    auto now = std::chrono::system_clock::now();
    auto result = exportFolder(context(), home.path(), root, now);
    ASSERT_TRUE(result) << result.error().message;
    const std::string r = root.string();
    const std::string expected =
        gbk(r + "/合同.doc\r\n文件Tag:<文件>+合同+2023+合同+\r\n") + kSep +
        gbk(r + "/子/memo.txt\r\n文件Memo:第一行\r\n第二行\r\n") + kSep +
        gbk(r + "/子/深/report-QM[a#b].doc\r\n文件Tag:a#b\r\n") + kSep +
        gbk(r + "/子\r\n目录Tag:<目录>+X+X\r\n目录Memo:备注[\\r\\n]两行\r\n") + kSep +
        gbk(r + "/子/深\r\n目录Tag:甲+乙\r\n") + kSep;
    EXPECT_EQ(result->file, home / ("树_tag_memo_output_" + exportDateText(now) + ".txt"));
    EXPECT_EQ(test::readBytes(result->file), expected);
    EXPECT_EQ(result->report.objectsWritten, 5u);
    // A second export the same day replaces the first.
    ASSERT_TRUE(exportFolder(context(), home.path(), root, now));
    EXPECT_EQ(test::readBytes(result->file), expected);
}

TEST_P(MaintenanceJobsTest, ReorganisesOnlyWhatChangesAndLeavesMemos) {
    auto report = reorganiseRecords(context(), slot, {{root, false}});
    ASSERT_TRUE(report) << report.error().message;
    EXPECT_EQ(fileTag(root / "合同.doc"), "<文件>+合同+2023+");
    EXPECT_EQ(fileTag(root / "$回收/x.txt"), "<文件>+合同");  // "$" paths are left alone
    ProfileText sub(test::readBytes(root / "子/desktop.ini"));
    EXPECT_EQ(sub.value("文件夹标签", "标签内容"), "<目录>+X+");
    EXPECT_EQ(sub.value("文件夹备注", "备注内容"), "备注[\\r\\n]两行");
    ProfileText deep(test::readBytes(root / "子/深/desktop.ini"));
    EXPECT_EQ(deep.value("文件夹标签", "标签内容"), "<目录>+甲+乙+");
    EXPECT_EQ(codepage::decode(streams->read(root / "子/memo.txt", "streammemo").value()),
              "第一行\r\n第二行");
    EXPECT_EQ(report->objectsWritten, 3u);
    EXPECT_TRUE(report->failures.empty());
}

// What a wait window counts: every object the job looks at once, and each failure as it happens.
TEST_P(MaintenanceJobsTest, TellsEveryObjectLookedAtAndEveryFailure) {
    test::FailingStreamStore failing(*streams, test::failOn(test::Op::Write, "合同.doc"));
    MaintenanceContext ctx{failing, *files, nullptr, {}, {}};
    std::mutex mutex;
    std::vector<std::string> visited;
    std::vector<std::string> failed;
    ctx.onVisit = [&](const std::string& object) {
        std::lock_guard lock(mutex);
        visited.push_back(object);
    };
    ctx.onFailure = [&](const std::string& object) {
        std::lock_guard lock(mutex);
        failed.push_back(object);
    };
    auto report = renameTagEverywhere(ctx, slot, {{root, false}}, "合同", "协议");
    ASSERT_TRUE(report);
    EXPECT_EQ(visited.size(), 10u);  // five files, two desktop.ini files and three folders
    EXPECT_NE(std::find(visited.begin(), visited.end(), (root / "子/memo.txt").string()),
              visited.end());
    EXPECT_EQ(failed, std::vector<std::string>{(root / "合同.doc").string()});

    visited.clear();
    failed.clear();
    MaintenanceContext exporting{*streams, *files, nullptr, {}, {}, ctx.onVisit, ctx.onFailure};
    ASSERT_TRUE(exportFolder(exporting, home.path(), root, std::chrono::system_clock::now()));
    EXPECT_EQ(visited.size(), 9u);  // the six files without "$" in their path, three folders
    EXPECT_TRUE(failed.empty());
}

TEST_P(MaintenanceJobsTest, RenamesATagAndReportsRefusedWrites) {
    test::FailingStreamStore failing(*streams, test::failOn(test::Op::Write, "合同.doc"));
    MaintenanceContext ctx{failing, *files, nullptr, {}, {}};
    std::vector<std::string> lines;
    std::mutex linesMutex;
    ctx.appendText = [&](std::string_view line) {
        std::lock_guard lock(linesMutex);
        lines.emplace_back(line);
    };
    auto report = renameTagEverywhere(ctx, slot, {{root, false}}, "合同", "协议");
    ASSERT_TRUE(report);
    EXPECT_EQ(fileTag(root / "$回收/x.txt"), "<文件>+协议");
    EXPECT_EQ(fileTag(root / "合同.doc"), "<文件>+合同+2023+合同+");  // refused: old data kept
    ASSERT_EQ(report->failures.size(), 1u);
    EXPECT_EQ(report->failures[0].path, (root / "合同.doc").string());
    EXPECT_EQ(report->objectsWritten, 1u);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "正在搜索并替换" + root.string() + "盘的文件标签，请耐心等待...\r\n");
    EXPECT_EQ(lines[2], root.string() + ":3个目录等待处理");
}

TEST_P(MaintenanceJobsTest, JobsNeverWriteThroughSymbolicLinks) {
    const auto outside = fresh() / "外";
    file(outside / "合同.doc", "<文件>+合同+合同+", "");
    folder(outside / "夹", "<目录>+合同+合同", "");
    std::filesystem::create_symlink(outside / "合同.doc", root / "链.doc");
    std::filesystem::create_directory_symlink(outside / "夹", root / "链夹");
    ASSERT_TRUE(renameTagEverywhere(context(), slot, {{root, false}}, "合同", "协议"));
    ASSERT_TRUE(reorganiseRecords(context(), slot, {{root, false}}));
    EXPECT_EQ(fileTag(root / "合同.doc"), "<文件>+协议+2023+");  // the tree itself is rewritten
    EXPECT_EQ(fileTag(outside / "合同.doc"), "<文件>+合同+合同+");
    EXPECT_EQ(codepage::decode(test::readBytes(outside / "夹/desktop.ini")),
              "[文件夹标签]\r\n标签内容=<目录>+合同+合同\r\n");
}

// Lists the real disk but refuses one folder, as a folder without read permission would.
class RefusingReader final : public DirectoryReader {
public:
    explicit RefusingReader(std::string refused) : m_refused(std::move(refused)) {}
    Result<void> list(const std::string& folder, DirectoryListing& listing) override {
        if (folder == m_refused || folder == m_refused + "/") {
            listing.reset();
            return fail(ErrorCode::AccessDenied, "permission denied", folder);
        }
        return systemDirectoryReader().list(folder, listing);
    }

private:
    std::string m_refused;
};

TEST_P(MaintenanceJobsTest, EveryJobReportsAFolderItCannotRead) {
    RefusingReader refusing((root / "子").string());
    MaintenanceContext ctx{*streams, *files, &refusing, {}, {}};
    auto now = std::chrono::system_clock::now();
    struct Case {
        const char* job;
        std::function<Result<JobReport>()> run;
    };
    const Case cases[] = {
        {"export",
         [&]() -> Result<JobReport> {
             auto done = exportFolder(ctx, home.path(), root, now);
             return done ? Result<JobReport>(done->report) : std::unexpected(done.error());
         }},
        {"reorganise",
         [&] {
             return reorganiseRecords(ctx, slot, {{root, false}});
         }},
        {"rename-tag",
         [&] {
             return renameTagEverywhere(ctx, slot, {{root, false}}, "x", "y");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        auto report = c.run();
        ASSERT_TRUE(report) << report.error().message;
        ASSERT_EQ(report->failures.size(), 1u);  // once, though each job reads it twice
        EXPECT_EQ(report->failures[0].path, (root / "子").string());
        EXPECT_EQ(report->failures[0].error.code, ErrorCode::AccessDenied);
    }
}

TEST_P(MaintenanceJobsTest, OneWholeDiskJobAtATime) {
    JobSlot otherProgram(home.path());  // another program of the same program folder
    auto held = otherProgram.enterDiskJob("reorganise");
    ASSERT_TRUE(held);
    auto refused = renameTagEverywhere(context(), slot, {{root, false}}, "合同", "x");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::Busy);
    EXPECT_NE(refused.error().message.find("reorganise"), std::string::npos);
    EXPECT_FALSE(slot.diskJobRunning());
    EXPECT_EQ(fileTag(root / "合同.doc"), "<文件>+合同+2023+合同+");
}

TEST_P(MaintenanceJobsTest, StoppedExportLeavesNoFile) {
    std::stop_source stop;
    stop.request_stop();
    MaintenanceContext ctx = context();
    ctx.stop = stop.get_token();
    auto result = exportFolder(ctx, home.path(), root, std::chrono::system_clock::now());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::Cancelled);
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

INSTANTIATE_TEST_SUITE_P(Volumes, MaintenanceJobsTest, test::kAllVolumes, test::VolumeKindName());

TEST(MaintenanceJobs, ExportFileThatCannotBeCreatedIsNamed) {
    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    test::TempDir dir;
    test::writeBytes(dir / "home", "a file where the program folder should be");
    MaintenanceContext ctx{*streams, *files, nullptr, {}, {}};
    auto result = exportFolder(ctx, dir / "home", dir.path(), std::chrono::system_clock::now());
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().path.find("tag_memo_output_"), std::string::npos)
        << result.error().path;
}

}  // namespace
}  // namespace qm
