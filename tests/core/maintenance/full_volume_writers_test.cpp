// Every writer of the store against a volume with no space left and against refused writes:
// each reports the failure, keeps the old data byte for byte and leaves no temporary file.
#include <gtest/gtest.h>

#include <functional>

#include "core/maintenance/export_job.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/store/mirror_file.h"
#include "core/store/tag_store.h"
#include "support/failing_platform.h"
#include "support/full_volume.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using test::VolumeKind;

struct Services {
    StreamStore& streams;
    FileIo& files;
    const std::filesystem::path& root;
};

// One writer: `prepare` gives it old data (and anything its next write reads); `write` then
// stores a value that needs new clusters; `stored` is what it keeps, byte for byte.
struct Writer {
    const char* name;
    std::function<Result<void>(Services&)> prepare;
    std::function<Result<void>(Services&)> write;
    std::function<std::string(Services&)> stored;
};

std::string text(std::size_t size) {
    return std::string(size, 'x');
}

Result<void> exportTree(Services& s) {
    MaintenanceContext context{s.streams, s.files, nullptr, {}, {}};
    auto done = exportFolder(context, s.root / "out", s.root / "tree",
                             std::chrono::system_clock::time_point{});
    return done ? Result<void>() : std::unexpected(done.error());
}

std::string exported(Services& s) {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(s.root / "out")) {
        all += entry.path().filename().string() + "=" + test::readBytes(entry.path());
    }
    return all;
}

// `streamSize`: a stream value that needs a cluster of its own yet fits the volume's streams
// (a small ext4 keeps all attributes of a file in one 1 KiB block).
std::vector<Writer> writers(std::size_t streamSize = 3000) {
    auto record = [](Services& s, std::size_t size) {
        return TagStore(s.streams, s.files)
            .writeFileRecord(s.root / "f.doc", "<文件>+" + text(size));
    };
    auto folderRecord = [](Services& s, std::size_t size) {
        return TagStore(s.streams, s.files).writeFolderRecord(s.root, "<目录>+" + text(size));
    };
    auto mirror = [](Services& s, std::size_t size) {
        return updateMirrorLine(s.files, s.root, "f.doc", "<文件>+" + text(size));
    };
    auto dictionary = [](Services& s, std::size_t size) {
        return s.files.writeFile(s.root / "taglist.txt", text(size));
    };
    return {
        {"stream",
         [=](Services& s) {
             test::writeBytes(s.root / "f.doc", "content");
             return record(s, 5);
         },
         [=](Services& s) { return record(s, streamSize); },
         [](Services& s) { return s.streams.read(s.root / "f.doc", "streamtag").value_or("?"); }},
        {"desktop.ini", [=](Services& s) { return folderRecord(s, 5); },
         [=](Services& s) { return folderRecord(s, 9000); },
         [](Services& s) { return test::readBytes(s.root / "desktop.ini"); }},
        {"descript.ion", [=](Services& s) { return mirror(s, 5); },
         [=](Services& s) { return mirror(s, 9000); },
         [](Services& s) { return test::readBytes(s.root / "descript.ion"); }},
        {"dictionary", [=](Services& s) { return dictionary(s, 5); },
         [=](Services& s) { return dictionary(s, 9000); },
         [](Services& s) { return test::readBytes(s.root / "taglist.txt"); }},
        {"export file",
         [=](Services& s) -> Result<void> {
             test::writeBytes(s.root / "tree/a.doc", "content");
             if (auto ok = exportTree(s); !ok) {
                 return ok;
             }
             return s.streams.write(s.root / "tree/a.doc", "streammemo", text(streamSize));
         },
         exportTree, exported},
    };
}

// Temporary files a failed write might have left.
std::vector<std::string> leftovers(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        auto name = entry.path().filename().string();
        if (name.ends_with(".tmp") || name.ends_with(".part")) {
            found.push_back(name);
        }
    }
    return found;
}

class FullVolumeWriters : public ::testing::TestWithParam<VolumeKind> {};

TEST_P(FullVolumeWriters, EveryWriterKeepsTheOldDataWhenTheVolumeIsFull) {
    for (const auto& writer : writers(GetParam() == VolumeKind::Ext4 ? 900 : 3000)) {
        test::TinyVolume volume(GetParam());
        if (!volume.mounted()) {
            GTEST_SKIP() << volume.whyNot();
        }
        auto streams = makeSystemStreamStore();
        auto files = makeSystemFileIo();
        Services services{*streams, *files, volume.root()};
        auto prepared = writer.prepare(services);
        ASSERT_TRUE(prepared) << writer.name << ": " << prepared.error().message;
        const std::string old = writer.stored(services);
        volume.fill();

        auto written = writer.write(services);
        EXPECT_FALSE(written) << writer.name << ": a write to a full volume reported success";
        EXPECT_EQ(writer.stored(services), old) << writer.name;
        EXPECT_TRUE(leftovers(volume.root()).empty()) << writer.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, FullVolumeWriters, test::kAllVolumes, test::VolumeKindName());

// The export writes through its own file (see StoppedExportLeavesNoFile for its refusals); the
// others go through the platform seams, which refuse here every write.
TEST(RefusedWriters, EveryWriterKeepsTheOldDataWhenAWriteIsRefused) {
    for (const auto& writer : writers()) {
        if (std::string_view(writer.name) == "export file") {
            continue;
        }
        test::TempDir dir;
        auto realStreams = makeSystemStreamStore();
        auto realFiles = makeSystemFileIo();
        test::FailingStreamStore streams(*realStreams);
        test::FailingFileIo files(*realFiles);
        Services services{streams, files, dir.path()};
        ASSERT_TRUE(writer.prepare(services)) << writer.name;
        const std::string old = writer.stored(services);
        auto refuse = [](test::Op op, const std::filesystem::path&,
                         std::string_view) -> std::optional<Error> {
            if (op != test::Op::Write) {
                return std::nullopt;
            }
            return Error{ErrorCode::AccessDenied, "refused"};
        };
        streams.setRule(refuse);
        files.setRule(refuse);
        EXPECT_FALSE(writer.write(services)) << writer.name;
        EXPECT_EQ(writer.stored(services), old) << writer.name;
        EXPECT_TRUE(leftovers(dir.path()).empty()) << writer.name;
    }
}

}  // namespace
}  // namespace qm
