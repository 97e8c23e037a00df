// Copy and move between ext4 and the NTFS image in both stream modes carry every stream, the
// folder files and the mirror lines; a volume that cannot keep them is refused before anything
// is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "core/fileops/object_transfer.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "support/failing_platform.h"
#include "support/temp_dir.h"
#include "support/test_volume.h"
#include "support/vfat_image.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using fileops::TransferMode;

using StreamMap = std::map<std::string, std::string>;

const StreamMap kFileStreams = {
    {"streamtag", codepage::encode("<文件>+甲+乙")},
    {"streammemo", codepage::encode("第一行\r\n第二行")},
    {"streamatt%报告.doc%%1A2B", std::string(1500, 'x')},
};

class Transfer : public ::testing::Test {
protected:
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    std::unique_ptr<TransferIo> entries = makeSystemTransferIo();

    std::unique_ptr<TempDir> folderOn(VolumeKind kind) {
        std::string whyNot;
        auto root = volumeRoot(kind, &whyNot);
        if (!root) {
            ADD_FAILURE() << volumeName(kind) << ": " << whyNot;
            return nullptr;
        }
        return std::make_unique<TempDir>(*root);
    }

    void tagFile(const fs::path& file, const StreamMap& values = kFileStreams) {
        writeBytes(file, "file body " + file.filename().string());
        for (const auto& [name, value] : values) {
            ASSERT_TRUE(streams->write(file, name, value).has_value()) << file << name;
        }
    }

    StreamMap streamsOf(const fs::path& object) {
        StreamMap found;
        auto names = streams->list(object);
        for (const auto& name : names.value_or(std::vector<std::string>{})) {
            found[name] = streams->read(object, name).value_or("<unreadable>");
        }
        return found;
    }

    // doc.txt and the folder 项目 (desktop.ini, descript.ion, inner.txt) with their mirror lines.
    void buildSource(const fs::path& root) {
        tagFile(root / "doc.txt");
        fs::create_directory(root / "项目");
        tagFile(root / "项目" / "inner.txt");
        writeBytes(root / "项目" / "desktop.ini",
                   codepage::encode("[文件夹标签]\r\n标签内容=<目录>+丙\r\n"));
        writeBytes(root / "项目" / "descript.ion",
                   codepage::encode("\r\n\"inner.txt\" [QMK标签]:<文件>+甲+乙"));
        writeBytes(root / "descript.ion", codepage::encode("\r\n\"doc.txt\" [QMK标签]:<文件>+甲+乙"
                                                           "\r\n\"项目\" [QMK标签]:<目录>+丙"));
    }

    std::vector<fs::path> sourcesIn(const fs::path& root) {
        return {root / "doc.txt", root / "项目"};
    }
};

struct VolumePair {
    VolumeKind from;
    VolumeKind to;
    TransferMode mode;
};

class TransferBetweenVolumes : public Transfer, public ::testing::WithParamInterface<VolumePair> {};

TEST_P(TransferBetweenVolumes, CarriesEveryStreamFolderFileAndMirrorLine) {
    const VolumePair pair = GetParam();
    auto from = folderOn(pair.from);
    auto to = folderOn(pair.to);
    ASSERT_TRUE(from && to);
    buildSource(from->path());
    const std::string folderIni = readBytes(from->path() / "项目" / "desktop.ini");

    auto outcome = fileops::transferObjects({*streams, *files, *entries}, sourcesIn(from->path()),
                                            to->path(), pair.mode);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    EXPECT_TRUE(outcome->failures.empty());
    EXPECT_EQ(outcome->done, sourcesIn(from->path()));

    EXPECT_EQ(readBytes(to->path() / "doc.txt"), "file body doc.txt");
    EXPECT_EQ(streamsOf(to->path() / "doc.txt"), kFileStreams);
    EXPECT_EQ(streamsOf(to->path() / "项目" / "inner.txt"), kFileStreams);
    EXPECT_EQ(readBytes(to->path() / "项目" / "desktop.ini"), folderIni);
    EXPECT_EQ(codepage::decode(readBytes(to->path() / "descript.ion")),
              "\r\n\"doc.txt\" [QMK标签]:<文件>+甲+乙\r\n\"项目\" [QMK标签]:<目录>+丙");
    const bool moved = pair.mode == TransferMode::Move;
    EXPECT_EQ(fs::exists(from->path() / "doc.txt"), !moved);
    EXPECT_EQ(fs::exists(from->path() / "项目"), !moved);
    const std::string leftLines = codepage::decode(readBytes(from->path() / "descript.ion"));
    EXPECT_EQ(leftLines.find("doc.txt") == std::string::npos, moved) << leftLines;
    if (!moved) {
        EXPECT_EQ(streamsOf(from->path() / "doc.txt"), kFileStreams);
    }
}

std::string pairName(const ::testing::TestParamInfo<VolumePair>& info) {
    return volumeName(info.param.from) + "_to_" + volumeName(info.param.to) +
           (info.param.mode == TransferMode::Move ? "_move" : "_copy");
}

std::vector<VolumePair> allPairs() {
    std::vector<VolumePair> pairs;
    for (auto mode : {TransferMode::Copy, TransferMode::Move}) {
        for (auto ntfs : {VolumeKind::NtfsXattr, VolumeKind::NtfsColon}) {
            pairs.push_back({VolumeKind::Ext4, ntfs, mode});
            pairs.push_back({ntfs, VolumeKind::Ext4, mode});
        }
        pairs.push_back({VolumeKind::NtfsColon, VolumeKind::NtfsXattr, mode});
        pairs.push_back({VolumeKind::Ext4, VolumeKind::Ext4, mode});
    }
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(Volumes, TransferBetweenVolumes, ::testing::ValuesIn(allPairs()),
                         pairName);

// Everything below the source and the target folder, with each object's streams.
std::map<std::string, StreamMap> snapshot(StreamStore& streams, const fs::path& root) {
    std::map<std::string, StreamMap> seen;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        StreamMap values;
        for (const auto& name : streams.list(entry.path()).value_or(std::vector<std::string>{})) {
            values[name] = streams.read(entry.path(), name).value_or("");
        }
        if (entry.is_regular_file()) {
            values["<content>"] = readBytes(entry.path());
        }
        seen[fs::relative(entry.path(), root).string()] = values;
    }
    return seen;
}

struct RefusalCase {
    const char* name;
    VolumeKind from;
    std::optional<VolumeKind> to;  // none: the FAT image
    size_t attachmentSize;
    ErrorCode code;
};

class RefusedTransfer : public Transfer, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedTransfer, LeavesBothSidesUntouchedAndNamesTheFile) {
    const RefusalCase& c = GetParam();
    auto from = folderOn(c.from);
    ASSERT_TRUE(from);
    std::unique_ptr<TempDir> to;
    if (c.to) {
        to = folderOn(*c.to);
    } else if (auto root = vfatRoot()) {
        to = std::make_unique<TempDir>(*root);
    } else {
        FAIL() << "the FAT image could not be made (dosfstools and fusefat are needed)";
    }
    ASSERT_TRUE(to);
    writeBytes(from->path() / "plain.txt", "no streams");
    fs::create_directory(from->path() / "项目");
    StreamMap big = kFileStreams;
    big["streamatt%big.bin%%FFFF"] = std::string(c.attachmentSize, 'b');
    tagFile(from->path() / "项目" / "big.txt", big);
    const auto sourceBefore = snapshot(*streams, from->path());
    const auto targetBefore = snapshot(*streams, to->path());

    for (auto mode : {TransferMode::Copy, TransferMode::Move}) {
        auto outcome = fileops::transferObjects({*streams, *files, *entries},
                                                {from->path() / "plain.txt", from->path() / "项目"},
                                                to->path(), mode);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().code, c.code);
        EXPECT_EQ(outcome.error().path, (from->path() / "项目" / "big.txt").string());
        EXPECT_EQ(snapshot(*streams, from->path()), sourceBefore);
        EXPECT_EQ(snapshot(*streams, to->path()), targetBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, RefusedTransfer,
    ::testing::Values(RefusalCase{"fat_keeps_no_streams", VolumeKind::Ext4, std::nullopt, 10,
                                  ErrorCode::NoStreams},
                      RefusalCase{"ext4_too_small", VolumeKind::NtfsColon, VolumeKind::Ext4, 20000,
                                  ErrorCode::TooLarge},
                      RefusalCase{"ntfs_attribute_limit", VolumeKind::NtfsColon,
                                  VolumeKind::NtfsXattr, 70000, ErrorCode::TooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfer, RefusesNameClashesAndAFolderIntoItself) {
    auto dir = folderOn(VolumeKind::Ext4);
    ASSERT_TRUE(dir);
    fs::create_directories(dir->path() / "a" / "b");
    writeBytes(dir->path() / "x.txt", "x");
    writeBytes(dir->path() / "a" / "x.txt", "other");
    const std::pair<std::vector<fs::path>, fs::path> cases[] = {
        {{dir->path() / "x.txt"}, dir->path() / "a"},
        {{dir->path() / "a"}, dir->path() / "a" / "b"},
        {{dir->path() / "x.txt"}, dir->path() / "missing"},
    };
    for (const auto& [sources, target] : cases) {
        auto outcome = fileops::transferObjects({*streams, *files, *entries}, sources, target,
                                                TransferMode::Move);
        EXPECT_FALSE(outcome.has_value()) << target;
    }
    EXPECT_EQ(readBytes(dir->path() / "a" / "x.txt"), "other");
    EXPECT_EQ(readBytes(dir->path() / "x.txt"), "x");
}

// A stop asked for while a folder is being copied lets that folder finish whole and ends the
// transfer before the next object; every entry that arrived and the object that failed are told.
TEST_F(Transfer, TellsEachEntryAndFailureAndStopsOnlyBetweenObjects) {
    auto dir = folderOn(VolumeKind::Ext4);
    ASSERT_TRUE(dir);
    const fs::path from = dir->path() / "from";
    const fs::path to = dir->path() / "to";
    fs::create_directories(from / "big");
    fs::create_directory(to);
    for (const char* name : {"big/1.txt", "big/2.txt", "big/3.txt", "bad.txt", "late.txt"}) {
        tagFile(from / name);
    }
    FailingTransferIo failing(*entries, failOn(Op::Create, "bad.txt"));
    std::stop_source stop;
    std::vector<fs::path> visited;
    std::vector<fs::path> failed;
    fileops::TransferOptions options;
    options.stop = stop.get_token();
    options.onVisit = [&](const fs::path& entry) {
        visited.push_back(entry);
        stop.request_stop();
    };
    options.onFailure = [&](const fs::path& object) { failed.push_back(object); };

    auto outcome = fileops::transferObjects({*streams, *files, failing},
                                            {from / "bad.txt", from / "big", from / "late.txt"}, to,
                                            TransferMode::Copy, options);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    EXPECT_TRUE(outcome->stopped);
    EXPECT_EQ(outcome->done, std::vector<fs::path>{from / "big"});
    EXPECT_EQ(failed, std::vector<fs::path>{from / "bad.txt"});
    EXPECT_EQ(outcome->failures.size(), 1u);
    ASSERT_EQ(visited.size(), 4u);
    EXPECT_EQ(visited.front(), from / "big");
    for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
        EXPECT_EQ(streamsOf(to / "big" / name), kFileStreams) << name;
    }
    EXPECT_FALSE(fs::exists(to / "bad.txt"));
    EXPECT_FALSE(fs::exists(to / "late.txt"));
}

}  // namespace
}  // namespace qm::test
