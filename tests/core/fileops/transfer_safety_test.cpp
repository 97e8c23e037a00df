// A copy or move never destroys an object: two objects of one name are refused before anything
// is written, a failed copy takes back only what it created, and a move between volumes deletes
// from the source only what it copied, leaving what was written there meanwhile.
#include <gtest/gtest.h>

#include <map>

#include "core/fileops/object_transfer.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "support/failing_platform.h"
#include "support/temp_dir.h"
#include "support/test_volume.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using fileops::TransferMode;

using Snapshot = std::map<std::string, std::string>;

// Every entry below `root`: its contents and its streams.
Snapshot snapshotOf(StreamStore& streams, const fs::path& root) {
    // Keys each entry by its path relative to `root`, so two snapshots of one tree compare equal
    // only if no entry was added, removed or changed in contents or streams.
    Snapshot seen;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Folders get a fixed marker instead of contents, so an added empty folder still shows in
        // the snapshot.
        std::string value = entry.is_regular_file() ? readBytes(entry.path()) : "<folder>";
        // An entry whose streams cannot be listed counts as having none; a listed stream that
        // cannot be read shows as "?" rather than dropping out.
        for (const auto& name : streams.list(entry.path()).value_or(std::vector<std::string>{})) {
            value += "|" + name + "=" + streams.read(entry.path(), name).value_or("?");
        }
        seen[fs::relative(entry.path(), root).string()] = value;
    }
    return seen;
}

struct Target {
    VolumeKind volume;
    TransferMode mode;
};

// Names each instance from volumeName of its volume plus "_move" or "_copy", so the six cases of
// one test get different names.
std::string targetName(const ::testing::TestParamInfo<Target>& info) {
    return volumeName(info.param.volume) +
           (info.param.mode == TransferMode::Move ? "_move" : "_copy");
}

// The source folder is a TempDir made in its default place and the target one on the volume under
// test; the three system interfaces go to transferObjects as one bundle.
class TransferSafety : public ::testing::TestWithParam<Target> {
protected:
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    std::unique_ptr<TransferIo> entries = makeSystemTransferIo();
    TempDir source;
    // A pointer because its root is known only in SetUp, once volumeRoot has answered.
    std::unique_ptr<TempDir> target;

    void SetUp() override {
        std::string whyNot;
        // When the volume is not available, volumeRoot gives no root and puts the reason in
        // `whyNot`, which the failed assertion prints.
        auto root = volumeRoot(GetParam().volume, &whyNot);
        ASSERT_TRUE(root) << whyNot;
        target = std::make_unique<TempDir>(*root);
    }

    // Gives `file` a body, a tag stream holding `record`, a memo stream and a line in its folder's
    // descript.ion naming it with the same record, all in the codepage encoding.
    void tagFile(const fs::path& file, const std::string& body, const std::string& record) {
        writeBytes(file, body);
        ASSERT_TRUE(streams->write(file, "streamtag", codepage::encode(record)).has_value());
        ASSERT_TRUE(streams->write(file, "streammemo", codepage::encode(body + " 备注")));
        writeBytes(
            file.parent_path() / "descript.ion",
            codepage::encode("\r\n\"" + file.filename().string() + "\" [QMK标签]:" + record));
    }
};

// report.txt from A and report.txt from B would both land as target/report.txt; the clash must be
// found in either mode before the first copy or delete.
TEST_P(TransferSafety, TwoObjectsOfOneNameAreRefusedBeforeAnythingIsWritten) {
    tagFile(source / "A" / "report.txt", "content of A", "<文件>+甲");
    tagFile(source / "B" / "report.txt", "content of B", "<文件>+乙");
    // Taken before the call, so a changed stream or mirror line in the source is caught and not
    // only changed contents.
    const Snapshot sourceBefore = snapshotOf(*streams, source.path());

    auto outcome = fileops::transferObjects({*streams, *files, *entries},
                                            {source / "A/report.txt", source / "B/report.txt"},
                                            target->path(), GetParam().mode);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().code, ErrorCode::NameTaken);
    // The refusal names the later of the two objects, B's path.
    EXPECT_EQ(outcome.error().path, (source / "B/report.txt").string());
    EXPECT_EQ(snapshotOf(*streams, source.path()), sourceBefore);
    // An empty target shows that not even A, which had no clash of its own, was written.
    EXPECT_TRUE(fs::is_empty(target->path()));
}

TEST_P(TransferSafety, FailedCopyTakesBackOnlyWhatItCreated) {
    // The fault below is raised on a stream write in the target, which a rename never makes.
    if (GetParam().volume == VolumeKind::Ext4 && GetParam().mode == TransferMode::Move) {
        GTEST_SKIP() << "a move within one volume is a rename and copies nothing";
    }
    tagFile(source / "项目" / "inner.txt", "inner", "<文件>+丙");
    // A mirror line for the folder itself, so copying the folder would also write a line into the
    // target's descript.ion.
    writeBytes(source / "descript.ion", codepage::encode("\r\n\"项目\" [QMK标签]:<目录>+丙"));
    const Snapshot sourceBefore = snapshotOf(*streams, source.path());
    const fs::path copiedFolder = target->path() / "项目";
    // Another program puts a file into the new folder while the copy runs; then the copy fails.
    FailingStreamStore failing(*streams, [&](Op op, const fs::path& path, std::string_view) {
        if (op != Op::Write || path != copiedFolder / "inner.txt") {
            return std::optional<Error>{};
        }
        writeBytes(copiedFolder / "theirs.txt", "written by someone else");
        return std::optional<Error>{Error{ErrorCode::VolumeFull, "no space left", path.string()}};
    });

    auto outcome = fileops::transferObjects({failing, *files, *entries}, {source / "项目"},
                                            target->path(), GetParam().mode);
    // The failed object is reported in `failures` while the call itself succeeds, unlike the
    // refusal in the test above.
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    ASSERT_EQ(outcome->failures.size(), 1u);
    EXPECT_TRUE(outcome->done.empty());
    // theirs.txt was not made by the copy, so it and the folder holding it stay, while inner.txt,
    // which the copy made, is gone.
    EXPECT_EQ(readBytes(copiedFolder / "theirs.txt"), "written by someone else");
    EXPECT_FALSE(fs::exists(copiedFolder / "inner.txt"));
    EXPECT_FALSE(fs::exists(target->path() / "descript.ion"));  // no orphan mirror line
    // For a move too the source is untouched: nothing is deleted from it once its copy failed.
    EXPECT_EQ(snapshotOf(*streams, source.path()), sourceBefore);
}

INSTANTIATE_TEST_SUITE_P(Volumes, TransferSafety,
                         ::testing::Values(Target{VolumeKind::Ext4, TransferMode::Copy},
                                           Target{VolumeKind::Ext4, TransferMode::Move},
                                           Target{VolumeKind::NtfsXattr, TransferMode::Copy},
                                           Target{VolumeKind::NtfsXattr, TransferMode::Move},
                                           Target{VolumeKind::NtfsColon, TransferMode::Copy},
                                           Target{VolumeKind::NtfsColon, TransferMode::Move}),
                         targetName);

// Instantiated only on NTFS volumes, where source and target lie on different volumes, so a move
// is a copy followed by deleting the source.
class MoveBetweenVolumes : public TransferSafety {};

TEST_P(MoveBetweenVolumes, LeavesWhatWasWrittenIntoTheSourceMeanwhile) {
    const fs::path folder = source / "项目";
    for (const char* name : {"one.txt", "two.txt", "changed.txt"}) {
        tagFile(folder / name, std::string("body of ") + name, "<文件>+丁");
    }
    fileops::TransferOptions options;
    // Runs once the folder was copied and before its source is deleted; an ASSERT here returns
    // only from the lambda.
    options.beforeSourceRemoved = [&](const fs::path& object) {
        ASSERT_EQ(object, folder);
        // new.txt was never copied and changed.txt no longer matches its copy, so deleting either
        // would lose data.
        writeBytes(folder / "new.txt", "written during the move");
        writeBytes(folder / "changed.txt", "changed during the move");
    };

    auto outcome = fileops::transferObjects({*streams, *files, *entries}, {folder}, target->path(),
                                            TransferMode::Move, options);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    EXPECT_TRUE(outcome->failures.empty());
    std::vector<fs::path> left = outcome->leftBehind;
    // Sorted because the order of leftBehind is not part of what is checked.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{folder / "changed.txt", folder / "new.txt"}));
    EXPECT_EQ(readBytes(folder / "new.txt"), "written during the move");
    EXPECT_EQ(readBytes(folder / "changed.txt"), "changed during the move");
    EXPECT_FALSE(fs::exists(folder / "one.txt"));
    EXPECT_FALSE(fs::exists(folder / "descript.ion"));
    // The target keeps what was copied: changed.txt holds its body from before the hook, not the
    // later one.
    EXPECT_EQ(readBytes(target->path() / "项目" / "two.txt"), "body of two.txt");
    EXPECT_EQ(readBytes(target->path() / "项目" / "changed.txt"), "body of changed.txt");
    // The tag stream travelled with one.txt to the other volume although its source was deleted.
    EXPECT_EQ(codepage::decode(
                  streams->read(target->path() / "项目" / "one.txt", "streamtag").value_or("")),
              "<文件>+丁");
}

// Only the NTFS kinds; on ext4 a move would be a rename.
INSTANTIATE_TEST_SUITE_P(Volumes, MoveBetweenVolumes,
                         ::testing::Values(Target{VolumeKind::NtfsXattr, TransferMode::Move},
                                           Target{VolumeKind::NtfsColon, TransferMode::Move}),
                         targetName);

}  // namespace
}  // namespace qm::test
