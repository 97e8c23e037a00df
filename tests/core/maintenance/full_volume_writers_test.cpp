// Every writer of the store against every way a write fails: a full volume, a refused write, a
// failed write whose taking back is refused too, and a write cut off half way by the death of its
// process. Each reports the failure (a dead process reports nothing), keeps the old data byte for
// byte and leaves no temporary file, or one that the next write of the same file removes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "core/maintenance/export_job.h"
#include "core/platform/codepage.h"
#include "core/platform/fault_point.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/store/mirror_file.h"
#include "core/store/tag_store.h"
#include "core/walk/parallel_walker.h"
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
    bool writesStream = false;  // one system call, not a file written piece by piece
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
        if (entry.path().extension() == ".part") {
            continue;  // a temporary, which leftovers() looks for
        }
        all += entry.path().filename().string() + "=" + test::readBytes(entry.path());
    }
    return all;
}

// Walks `folder` below the root into the path file through the services' file seam.
Result<void> walkInto(Services& s, std::string_view folder) {
    JobSlot slot(s.root / "program");
    ParallelWalker walker(slot, s.root / kPathFileName, 2);
    ParallelWalkControl control;
    control.files = &s.files;
    auto walked = walker.WalkFilesParallel((s.root / folder).string(), control);
    return walked ? Result<void>() : std::unexpected(walked.error());
}

// `streamSize`: a stream value that needs a cluster of its own yet fits the volume's streams
// (a small ext4 keeps all attributes of a file in one 1 KiB block).
std::vector<Writer> writers(std::size_t streamSize) {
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
         [](Services& s) { return s.streams.read(s.root / "f.doc", "streamtag").value_or("?"); },
         true},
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
        {"path file",
         [](Services& s) {
             test::writeBytes(s.root / "walked/small/one", "");
             for (int i = 0; i < 100; ++i) {
                 test::writeBytes(s.root / "walked" / (text(60) + std::to_string(i)), "");
             }
             return walkInto(s, "walked/small");
         },
         [](Services& s) { return walkInto(s, "walked"); },
         [](Services& s) { return test::readBytes(s.root / kPathFileName); }},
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

// One cell of the table: a writer with its old data on a fresh tiny volume, behind seams that
// fail on demand.
struct Cell {
    explicit Cell(VolumeKind kind) : volume(kind) {}

    test::TinyVolume volume;
    std::unique_ptr<StreamStore> realStreams = makeSystemStreamStore();
    std::unique_ptr<FileIo> realFiles = makeSystemFileIo();
    test::FailingStreamStore streams{*realStreams};
    test::FailingFileIo files{*realFiles};
    Services services{streams, files, volume.root()};
};

// Removes an installed fault point hook when the cell ends, whatever happened.
struct FaultPointGuard {
    explicit FaultPointGuard(FaultPointHook hook) { setFaultPointHook(std::move(hook)); }
    ~FaultPointGuard() { setFaultPointHook({}); }
    FaultPointGuard(const FaultPointGuard&) = delete;
    FaultPointGuard& operator=(const FaultPointGuard&) = delete;
};

// What a fault did to a write: its result, or that its process died in mid-write.
struct Outcome {
    Result<void> result;
    bool died = false;
};

// Runs the write in a child process that dies half way: a file write is cut off by a size
// limit after its first bytes (the kernel kills the process with SIGXFSZ); a stream write is
// one system call, so the process is killed at the one point between two, after a failed write
// of the full volume and before its old value is put back.
Outcome interrupted(const Writer& writer, Cell& cell) {
    if (writer.writesStream) {
        cell.volume.fill();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (writer.writesStream) {
            setFaultPointHook([](FaultPoint point, const std::string&) {
                if (point == FaultPoint::RestoreStream) {
                    ::kill(::getpid(), SIGKILL);
                }
                return 0;
            });
        } else {
            const rlimit limit{512, 512};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        (void)writer.write(cell.services);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return {fail(ErrorCode::Io, "the writing process died"), WIFSIGNALED(status)};
}

using Fault = std::function<Outcome(const Writer&, Cell&)>;

struct Column {
    const char* name;
    Fault fault;
};

std::optional<Error> refusedWrite(test::Op op, const std::filesystem::path&, std::string_view) {
    if (op != test::Op::Write && op != test::Op::Append) {
        return std::nullopt;
    }
    return Error{ErrorCode::AccessDenied, "refused"};
}

const std::vector<Column>& columns() {
    static const std::vector<Column> table{
        {"full volume",
         [](const Writer& writer, Cell& cell) {
             cell.volume.fill();
             return Outcome{writer.write(cell.services)};
         }},
        {"refused write",
         [](const Writer& writer, Cell& cell) {
             // The streamed writers open their file and are refused the pieces they write.
             cell.streams.setRule(refusedWrite);
             cell.files.setRule([](test::Op op, const std::filesystem::path& path,
                                   std::string_view name) -> std::optional<Error> {
                 const bool streamed =
                     path.parent_path().filename() == "out" || path.filename() == kPathFileName;
                 if (op == test::Op::Write && streamed) {
                     return std::nullopt;
                 }
                 return refusedWrite(op, path, name);
             });
             Outcome outcome{writer.write(cell.services)};
             cell.streams.setRule({});
             cell.files.setRule({});
             return outcome;
         }},
        {"refused restore",
         [](const Writer& writer, Cell& cell) {
             cell.volume.fill();
             FaultPointGuard refuse([](FaultPoint, const std::string&) { return EACCES; });
             return Outcome{writer.write(cell.services)};
         }},
        {"interrupted write", interrupted},
    };
    return table;
}

// Where the old data cannot be kept: ntfs-3g (in both modes) empties a stream before it finds
// that the new value does not fit, so when the old value cannot be put back, or the process dies
// before it can, the stream is left empty (never half written). The error of a refused restore
// names both failures; nothing but a copy kept elsewhere could keep the value.
bool streamEmptiedBeforeFailing(const Writer& writer, VolumeKind kind) {
    return writer.writesStream && kind != VolumeKind::Ext4;
}

void expectKept(const std::string& stored, const std::string& old, bool mayBeEmptied) {
    if (mayBeEmptied) {
        EXPECT_TRUE(stored == old || stored.empty()) << stored;
    } else {
        EXPECT_EQ(stored, old);
    }
}

// After a fault: the failure reported, the old data kept and, once the fault is gone, the next
// write of the file done, with any temporary the fault left removed.
void expectOldDataKept(const Writer& writer, Cell& cell, const Outcome& outcome,
                       const std::string& old, std::string_view fault, bool emptied) {
    EXPECT_FALSE(outcome.result) << "a failed write reported success";
    EXPECT_EQ(outcome.died, fault == "interrupted write");
    if (fault == "refused restore" && !outcome.result) {
        EXPECT_NE(outcome.result.error().message.find("either"), std::string::npos)
            << "the error names one failure only: " << outcome.result.error().message;
    }
    const bool undoFailed = outcome.died || fault == "refused restore";
    expectKept(writer.stored(cell.services), old, emptied && undoFailed);
    if (undoFailed) {
        cell.volume.unfill();
        auto next = writer.write(cell.services);
        EXPECT_TRUE(next) << next.error().message;
        EXPECT_NE(writer.stored(cell.services), old);
    }
    EXPECT_TRUE(leftovers(cell.volume.root()).empty());
}

class WriterFaults : public ::testing::TestWithParam<VolumeKind> {};

TEST_P(WriterFaults, EveryWriterKeepsTheOldDataWhateverFailsItsWrite) {
    for (const auto& column : columns()) {
        for (const auto& writer : writers(GetParam() == VolumeKind::Ext4 ? 900 : 3000)) {
            SCOPED_TRACE(std::string(writer.name) + " / " + column.name);
            Cell cell(GetParam());
            if (!cell.volume.mounted()) {
                GTEST_SKIP() << cell.volume.whyNot();
            }
            auto prepared = writer.prepare(cell.services);
            ASSERT_TRUE(prepared) << prepared.error().message;
            const std::string old = writer.stored(cell.services);
            const Outcome outcome = column.fault(writer, cell);
            expectOldDataKept(writer, cell, outcome, old, column.name,
                              streamEmptiedBeforeFailing(writer, GetParam()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, WriterFaults, test::kAllVolumes, test::VolumeKindName());

}  // namespace
}  // namespace qm
