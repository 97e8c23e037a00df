// Copy and move onto a volume without streams (a FAT image) and transfers that fail part-way:
// (names on the FAT image are ASCII: the FUSE driver that stands in for the kernel's refuses
// others)
// untagged objects go whatever permission bits the volume can hold; tagged files go only when the
// user lets their tags travel in the name block and the mirror line; a step refused in the middle
// of a transfer is reported and leaves the source whole.
#include <gtest/gtest.h>

#include <map>

#include "core/fileops/object_transfer.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/log.h"
#include "core/platform/stream_store.h"
#include "core/store/mirror_file.h"
#include "support/failing_platform.h"
#include "support/temp_dir.h"
#include "support/test_volume.h"
#include "support/vfat_image.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using fileops::TransferMode;

std::optional<std::string> mirrorRecord(const fs::path& folder, const std::string& name) {
    return mirrorRecordIn(codepage::decode(readBytes(folder / "descript.ion")), name);
}

class FatTransfer : public ::testing::Test {
protected:
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    std::unique_ptr<TransferIo> entries = makeSystemTransferIo();
    TempDir source;
    std::unique_ptr<TempDir> fat;

    void SetUp() override {
        std::string whyNot;
        auto root = vfatRoot(&whyNot);
        ASSERT_TRUE(root) << whyNot;
        fat = std::make_unique<TempDir>(*root);
    }

    void tagFile(const fs::path& file, const std::string& record) {
        writeBytes(file, "body of " + file.filename().string());
        ASSERT_TRUE(streams->write(file, "streamtag", codepage::encode(record)).has_value());
        writeBytes(
            file.parent_path() / "descript.ion",
            readBytes(file.parent_path() / "descript.ion") +
                codepage::encode("\r\n\"" + file.filename().string() + "\" [QMK标签]:" + record));
    }

    Result<fileops::TransferOutcome> transfer(std::vector<fs::path> sources, TransferMode mode,
                                              bool keepTagsInNames = false) {
        fileops::TransferOptions options;
        options.keepTagsInNames = keepTagsInNames;
        return fileops::transferObjects({*streams, *files, *entries}, sources, fat->path(), mode,
                                        options);
    }
};

TEST_F(FatTransfer, UntaggedObjectsGoWhateverPermissionBitsTheVolumeHolds) {
    for (auto mode : {TransferMode::Copy, TransferMode::Move}) {
        TempDir from;
        writeBytes(from / "plain.txt", "no streams");
        fs::permissions(from / "plain.txt", fs::perms(0640));
        writeBytes(from / "folder" / "inner.txt", "inside");
        writeBytes(from / "folder" / "desktop.ini",
                   codepage::encode("[文件夹标签]\r\n标签内容=<目录>+丙\r\n"));
        TempDir into(fat->path());
        auto outcome = fileops::transferObjects(
            {*streams, *files, *entries}, {from / "plain.txt", from / "folder"}, into.path(), mode);
        ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
        EXPECT_TRUE(outcome->failures.empty())
            << (outcome->failures.empty() ? "" : describe(outcome->failures.front()));
        EXPECT_EQ(readBytes(into / "plain.txt"), "no streams");
        EXPECT_EQ(readBytes(into.path() / "folder" / "inner.txt"), "inside");
        EXPECT_EQ(fs::exists(from / "plain.txt"), mode == TransferMode::Copy);
    }
}

TEST_F(FatTransfer, TaggedFilesGoOnlyWithTheirTagsInNamesAndMirrorLines) {
    tagFile(source / "doc.txt", "<文件>+alpha+beta");
    tagFile(source / "project" / "inner.txt", "<文件>+gamma");
    const std::string sourceMirror = readBytes(source / "project" / "descript.ion");

    auto refused = transfer({source / "doc.txt", source / "project"}, TransferMode::Copy);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().code, ErrorCode::NoStreams);
    EXPECT_TRUE(fs::is_empty(fat->path()));

    auto outcome = transfer({source / "doc.txt", source / "project"}, TransferMode::Copy, true);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    ASSERT_TRUE(outcome->failures.empty()) << describe(outcome->failures.front());
    ASSERT_EQ(outcome->placed.size(), 2u);
    EXPECT_EQ(outcome->placed.front(), fat->path() / "doc-QM[#alpha#beta].txt");
    EXPECT_EQ(readBytes(fat->path() / "doc-QM[#alpha#beta].txt"), "body of doc.txt");
    EXPECT_EQ(mirrorRecord(fat->path(), "doc-QM[#alpha#beta].txt"), "<文件>+alpha+beta");
    EXPECT_EQ(mirrorRecord(fat->path(), "doc.txt"), std::nullopt);
    const fs::path inner = fat->path() / "project";
    EXPECT_EQ(readBytes(inner / "inner-QM[#gamma].txt"), "body of inner.txt");
    EXPECT_EQ(mirrorRecord(inner, "inner-QM[#gamma].txt"), "<文件>+gamma");
    EXPECT_EQ(mirrorRecord(inner, "inner.txt"), std::nullopt);
    // The source keeps its streams and lines.
    EXPECT_EQ(streams->read(source / "doc.txt", "streamtag"),
              codepage::encode("<文件>+alpha+beta"));
    EXPECT_EQ(readBytes(source / "project" / "descript.ion"), sourceMirror);
}

TEST_F(FatTransfer, AMemoOrAnAttachmentIsNeverDroppedOnTheWay) {
    tagFile(source / "doc.txt", "<文件>+alpha");
    ASSERT_TRUE(streams->write(source / "doc.txt", "streammemo", codepage::encode("备注")));
    for (auto mode : {TransferMode::Copy, TransferMode::Move}) {
        auto outcome = transfer({source / "doc.txt"}, mode, true);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().code, ErrorCode::NoStreams);
        EXPECT_EQ(outcome.error().path, (source / "doc.txt").string());
        EXPECT_TRUE(fs::is_empty(fat->path()));
        EXPECT_EQ(streams->read(source / "doc.txt", "streammemo"), codepage::encode("备注"));
    }
}

TEST_F(FatTransfer, MovedTaggedFileLeavesItsLineInTheSourceFolderForTheTarget) {
    tagFile(source / "doc.txt", "<文件>+alpha");
    auto outcome = transfer({source / "doc.txt"}, TransferMode::Move, true);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    EXPECT_TRUE(outcome->failures.empty());
    EXPECT_FALSE(fs::exists(source / "doc.txt"));
    EXPECT_EQ(mirrorRecord(source.path(), "doc.txt"), std::nullopt);
    EXPECT_EQ(mirrorRecord(fat->path(), "doc-QM[#alpha].txt"), "<文件>+alpha");
}

// A step refused in the middle of a transfer between volumes (the NTFS image as the target, so
// that a move copies): the error is reported, the source is whole, the target holds nothing of it.
class FailedTransferStep : public ::testing::TestWithParam<TransferMode> {};

TEST_P(FailedTransferStep, KeepsTheSourceAndReportsTheError) {
    std::string whyNot;
    auto root = volumeRoot(VolumeKind::NtfsXattr, &whyNot);
    ASSERT_TRUE(root) << whyNot;
    TempDir target(*root);
    TempDir from;
    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    auto realEntries = makeSystemTransferIo();
    writeBytes(from / "项目" / "a.txt", "first");
    writeBytes(from / "项目" / "b.txt", "second");
    ASSERT_TRUE(
        streams->write(from / "项目" / "b.txt", "streamtag", codepage::encode("<文件>+甲")));
    FailingTransferIo entries(*realEntries, failOn(Op::Create, "b.txt", ErrorCode::VolumeFull));

    auto outcome = fileops::transferObjects({*streams, *files, entries}, {from / "项目"},
                                            target.path(), GetParam());
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    ASSERT_EQ(outcome->failures.size(), 1u);
    EXPECT_EQ(outcome->failures.front().code, ErrorCode::VolumeFull);
    EXPECT_TRUE(outcome->done.empty());
    EXPECT_TRUE(fs::is_empty(target.path()));
    EXPECT_EQ(readBytes(from / "项目" / "a.txt"), "first");
    EXPECT_EQ(readBytes(from / "项目" / "b.txt"), "second");
    EXPECT_EQ(streams->read(from / "项目" / "b.txt", "streamtag"), codepage::encode("<文件>+甲"));
}

INSTANTIATE_TEST_SUITE_P(Modes, FailedTransferStep,
                         ::testing::Values(TransferMode::Copy, TransferMode::Move),
                         [](const auto& info) {
                             return info.param == TransferMode::Move ? "move" : "copy";
                         });

// A time the copy cannot set leaves the copy done, and its line in the log.
TEST(TransferLog, AStepDroppedOnPurposeLeavesALine) {
    TempDir from;
    TempDir target;
    writeBytes(from / "a.txt", "body");
    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    auto realEntries = makeSystemTransferIo();
    FailingTransferIo entries(*realEntries, failOn(Op::Times, "a.txt", ErrorCode::Io));
    std::vector<std::string> logged;
    const LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });

    auto outcome = fileops::transferObjects({*streams, *files, entries}, {from / "a.txt"},
                                            target.path(), TransferMode::Copy);
    setLogSink(previous);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->failures.empty());
    EXPECT_EQ(readBytes(target / "a.txt"), "body");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged.front().find((target / "a.txt").string()), std::string::npos);
}

}  // namespace
}  // namespace qm::test
