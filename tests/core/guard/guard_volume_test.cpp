// The guard on real volumes with the kernel's own folder events: files tagged, their records lost
// the ways other programs lose them (an editor's save by rename, sed -i, rsync without
// attributes), and each record back byte for byte within a deadline waited on. What the guard
// must leave alone (a record the user cleared, a file moved in from elsewhere, a planted link) is
// checked once a later loss in the same folder was mended: events are handled in order. Failures
// a volume gives for a moment are injected through the guard's stream store, with short retries.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "core/guard/guard.h"
#include "core/guard/guard_log.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/store/mirror_file.h"
#include "core/store/record_update.h"
#include "core/store/store_names.h"
#include "support/failing_platform.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"
#include "support/test_volume.h"

namespace qm::guard {
namespace {

using namespace test;
using namespace std::chrono_literals;

// The real watch, with events that can be lost, an overflow that can be injected and folders
// that can be refused, as the kernel does under load.
class ScriptedWatch final : public FolderWatch {
public:
    explicit ScriptedWatch(std::unique_ptr<FolderWatch> real) : m_real(std::move(real)) {}

    std::atomic<bool> dropEvents{false};
    std::atomic<bool> overflowPending{false};
    std::string refusedPart;  // set before the guard starts

    Result<void> add(const std::filesystem::path& folder) override {
        if (!refusedPart.empty() && folder.string().find(refusedPart) != std::string::npos) {
            return fail(ErrorCode::Busy, "the limit of watched folders is reached",
                        folder.string());
        }
        return m_real->add(folder);
    }
    void remove(const std::filesystem::path& folder) override { m_real->remove(folder); }
    bool watches(const std::filesystem::path& folder) const override {
        return m_real->watches(folder);
    }
    size_t count() const override { return m_real->count(); }
    Result<std::vector<WatchEvent>> next(std::optional<std::chrono::milliseconds> timeout,
                                         int alsoFd) override {
        auto events = m_real->next(timeout, alsoFd);
        if (overflowPending.exchange(false)) {
            return std::vector<WatchEvent>{{WatchEvent::Kind::Overflow, {}, {}, false}};
        }
        if (dropEvents) {
            return std::vector<WatchEvent>{};
        }
        return events;
    }
    void wake() override { m_real->wake(); }

private:
    std::unique_ptr<FolderWatch> m_real;
};

class GuardVolumeTest : public VolumeTest {
protected:
    void SetUp() override {
        VolumeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        docs = fresh() / "docs";
        for (const char* name : {"a.txt", "b.txt", "sub/d.txt"}) {
            writeBytes(docs / name, std::string("text of ") + name);
        }
        for (const auto& result : setRecords(store, {docs / "a.txt", docs / "sub/d.txt"}, {"甲"})) {
            ASSERT_TRUE(result.ok()) << describe(*result.error);
        }
        ASSERT_TRUE(setRecords(store, {docs / "b.txt"}, {"乙", "丙"}).front().ok());
        for (const char* name : {"a.txt", "b.txt", "sub/d.txt"}) {
            original[name] = record(docs / name);
        }
    }

    void TearDown() override {
        if (m_thread.joinable()) {
            m_thread.request_stop();
            m_thread.join();
            EXPECT_TRUE(m_ran) << describe(m_ran.error());
        }
        VolumeTest::TearDown();
    }

    std::string record(const std::filesystem::path& file) {
        return streams->read(file, store::kTagStream).value_or("");
    }

    void startGuard(std::vector<std::filesystem::path> roots = {}) {
        auto real = makeFolderWatch();
        ASSERT_TRUE(real) << describe(real.error());
        watch = std::make_unique<ScriptedWatch>(std::move(*real));
        watch->refusedPart = refusedPart;
        GuardSinks sinks;
        sinks.outcome = [this](const GuardOutcome& outcome) {
            log.write(outcomeLine(outcome, std::time(nullptr)));
            {
                std::lock_guard lock(m_mutex);
                outcomes.push_back(outcome);
            }
            if (afterOutcome) {
                afterOutcome();
            }
        };
        sinks.notice = [this](const std::string& text) {
            std::lock_guard lock(m_mutex);
            notices.push_back(text);
        };
        sinks.watching = [this] { m_watching = true; };
        if (roots.empty()) {
            roots.push_back(docs);
        }
        m_guard = std::make_unique<Guard>(*watch, guardStore, walker, slot,
                                          GuardOptions{roots, 100ms, {50ms, 100ms, 200ms}},
                                          std::move(sinks));
        m_thread = std::jthread([this](std::stop_token stop) { m_ran = m_guard->run(stop); });
        ASSERT_TRUE(waitFor([&] { return m_watching.load(); })) << "the guard did not start";
    }

    // Polls `condition` until it holds or the deadline has passed; the deadline is generous
    // because ntfs-3g runs in user space and answers slowly on a busy machine.
    template <class Condition>
    static bool waitFor(const Condition& condition, std::chrono::seconds deadline = 30s) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    bool restored(const std::string& name) {
        return waitFor([&] { return record(docs / name) == original[name]; });
    }

    void editorSave(const std::filesystem::path& file) {
        auto temporary = file;
        temporary += ".swp~";
        writeBytes(temporary, "edited");
        std::filesystem::rename(temporary, file);
    }

    bool noticed(std::string_view part) {
        return waitFor([&] {
            std::lock_guard lock(m_mutex);
            return std::any_of(notices.begin(), notices.end(), [&](const std::string& text) {
                return text.find(part) != std::string::npos;
            });
        });
    }

    std::string mirrorText(const std::filesystem::path& folder) {
        return codepage::decode(readBytes(folder / store::kMirrorFile));
    }

    std::vector<GuardOutcome> takenOutcomes() {
        std::lock_guard lock(m_mutex);
        return outcomes;
    }

    std::vector<GuardOutcome> outcomesFor(const std::filesystem::path& object) {
        auto told = takenOutcomes();
        std::erase_if(told, [&](const GuardOutcome& each) { return each.object != object; });
        return told;
    }

    size_t noticesWith(std::string_view part) {
        std::lock_guard lock(m_mutex);
        return std::count_if(notices.begin(), notices.end(), [&](const std::string& text) {
            return text.find(part) != std::string::npos;
        });
    }

    // Whether a fault rule is asked about `wanted` on the record stream of `object`.
    static bool onRecord(Op wanted, Op asked, const std::filesystem::path& object,
                         const std::filesystem::path& path, std::string_view name) {
        return asked == wanted && path == object && name == store::kTagStream;
    }

    TempDir home;
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    TagStore store{*streams, *files};
    FailingStreamStore failingStreams{*streams};  // the guard's streams, which tests make fail
    TagStore guardStore{failingStreams, *files};
    JobSlot slot{home.path()};
    ParallelWalker walker{slot, home.path() / kPathFileName};
    GuardLog log{guardLogPath(home.path())};
    std::unique_ptr<ScriptedWatch> watch;
    std::string refusedPart;
    std::function<void()> afterOutcome;  // run by the guard's thread; set before it starts
    std::filesystem::path docs;
    std::map<std::string, std::string> original;
    std::vector<GuardOutcome> outcomes;
    std::vector<std::string> notices;

private:
    std::mutex m_mutex;
    std::atomic<bool> m_watching{false};
    std::unique_ptr<Guard> m_guard;
    Result<void> m_ran;
    std::jthread m_thread;
};

TEST_P(GuardVolumeTest, EditorSaveByRenameIsRestoredAndLogged) {
    startGuard();
    editorSave(docs / "a.txt");
    ASSERT_TRUE(restored("a.txt")) << record(docs / "a.txt");
    EXPECT_EQ(readBytes(docs / "a.txt"), "edited");
    // The line follows the restore, so it may land a moment after the record can be read.
    const std::string line = (docs / "a.txt").string() + "\t<文件>+甲\tmirror\n";
    EXPECT_TRUE(waitFor([&] {
        return std::filesystem::exists(guardLogPath(home.path())) &&
               readBytes(guardLogPath(home.path())).find(line) != std::string::npos;
    })) << line;
}

TEST_P(GuardVolumeTest, ToolsThatRewriteFilesLoseNoRecord) {
    const bool haveRsync = runShell("command -v rsync >/dev/null 2>&1") == 0;
    startGuard();
    writeBytes(fresh() / "outside.txt", "from elsewhere");
    struct Case {
        const char* name;
        std::string command;
    };
    const Case cases[] = {
        {"a.txt", "sed -i s/text/TEXT/ " + quoted(docs / "a.txt")},
        {"b.txt", "cp " + quoted(fresh() / "outside.txt") + " " + quoted(docs / "b.txt")},
        {"sub/d.txt",
         haveRsync ? "rsync " + quoted(fresh() / "outside.txt") + " " + quoted(docs / "sub/d.txt")
                   : "cp --remove-destination " + quoted(fresh() / "outside.txt") + " " +
                         quoted(docs / "sub/d.txt")},
    };
    for (const auto& each : cases) {
        ASSERT_EQ(runShell(each.command), 0) << each.command;
        EXPECT_TRUE(restored(each.name)) << each.command << ": " << record(docs / each.name);
    }
}

TEST_P(GuardVolumeTest, WhatIsNotItsBusinessIsLeftAlone) {
    startGuard();
    // A record the user cleared: its mirror line goes with it.
    ASSERT_TRUE(clearRecords(store, {docs / "b.txt"}).front().ok());
    // A file moved in from elsewhere with a record but no mirror line.
    writeBytes(fresh() / "visitor.txt", "visiting");
    ASSERT_TRUE(
        streams->write(fresh() / "visitor.txt", store::kTagStream, codepage::encode("<文件>+外"))
            .has_value());
    std::filesystem::rename(fresh() / "visitor.txt", docs / "visitor.txt");
    // A link planted where a tagged file was: its target is never written.
    writeBytes(fresh() / "target.txt", "target");
    std::filesystem::remove(docs / "sub/d.txt");
    std::error_code linkError;
    std::filesystem::create_symlink(fresh() / "target.txt", docs / "sub/d.txt", linkError);
    // Events come in order: once these later losses are mended, the above were looked at.
    editorSave(docs / "a.txt");
    ASSERT_TRUE(restored("a.txt"));
    EXPECT_EQ(record(docs / "b.txt"), "");
    EXPECT_EQ(mirrorText(docs).find("b.txt"), std::string::npos) << mirrorText(docs);
    EXPECT_EQ(mirrorText(docs).find("visitor.txt"), std::string::npos) << mirrorText(docs);
    EXPECT_EQ(record(fresh() / "target.txt"), "");
    EXPECT_EQ(readBytes(fresh() / "target.txt"), "target");
    for (const auto& outcome : takenOutcomes()) {
        EXPECT_EQ(outcome.object, docs / "a.txt") << outcome.object;
    }
}

TEST_P(GuardVolumeTest, RecordWrittenByAnotherProgramIsMirrored) {
    // Another program mounts something just as the guard has mirrored the record and goes on to
    // the rest of what the write touched (on the colon form the "a.txt:streamtag" entry): this
    // volume's records must still be read, and restored, in the form it speaks.
    afterOutcome = [] { EXPECT_TRUE(changeMountTable()); };
    startGuard();
    const std::string written = codepage::encode("<文件>+甲+新");
    ASSERT_TRUE(streams->write(docs / "a.txt", store::kTagStream, written).has_value());
    // The outcome is told once the repair has ended: on a volume whose streams are rewritten in
    // place, reading the record while the guard still writes it could catch it half done.
    ASSERT_TRUE(waitFor([&] {
        const auto told = takenOutcomes();
        return !told.empty() && told.back().object == docs / "a.txt";
    }));
    EXPECT_NE(mirrorText(docs).find("\"a.txt\" [QMK标签]:<文件>+甲+新"), std::string::npos)
        << mirrorText(docs);
    EXPECT_EQ(record(docs / "a.txt"), written);
    editorSave(docs / "b.txt");
    EXPECT_TRUE(restored("b.txt")) << record(docs / "b.txt");
    EXPECT_EQ(record(docs / "a.txt"), written);
}

TEST_P(GuardVolumeTest, FolderRenamedWhileWatchedStaysWatched) {
    startGuard();
    std::filesystem::rename(docs / "sub", docs / "moved");
    std::filesystem::create_directories(docs / "moved/new");
    editorSave(docs / "moved/d.txt");
    EXPECT_TRUE(waitFor([&] { return record(docs / "moved/d.txt") == original["sub/d.txt"]; }))
        << record(docs / "moved/d.txt");
    // A folder made after the rename is watched too.
    writeBytes(docs / "moved/new/e.txt", "e");
    ASSERT_TRUE(setRecords(store, {docs / "moved/new/e.txt"}, {"戊"}).front().ok());
    const std::string tagged = record(docs / "moved/new/e.txt");
    editorSave(docs / "moved/new/e.txt");
    EXPECT_TRUE(waitFor([&] { return record(docs / "moved/new/e.txt") == tagged; }));
}

TEST_P(GuardVolumeTest, LostEventsFallBackToADoctorPass) {
    startGuard();
    watch->dropEvents = true;
    editorSave(docs / "a.txt");
    editorSave(docs / "sub/d.txt");
    watch->overflowPending = true;
    watch->wake();
    EXPECT_TRUE(noticed("dropped events"));
    EXPECT_TRUE(restored("a.txt")) << record(docs / "a.txt");
    EXPECT_TRUE(restored("sub/d.txt")) << record(docs / "sub/d.txt");
}

TEST_P(GuardVolumeTest, FolderThatCannotBeWatchedIsCheckedByADoctorPass) {
    editorSave(docs / "sub/d.txt");  // lost before the guard starts
    refusedPart = "/sub";
    startGuard();
    EXPECT_TRUE(noticed("cannot watch"));
    EXPECT_TRUE(restored("sub/d.txt")) << record(docs / "sub/d.txt");
    editorSave(docs / "a.txt");
    EXPECT_TRUE(restored("a.txt"));
}

TEST_P(GuardVolumeTest, RemovedRootEndsItsWatchOnly) {
    std::filesystem::create_directories(fresh() / "other");
    startGuard({docs, fresh() / "other"});
    std::filesystem::remove_all(fresh() / "other");
    EXPECT_TRUE(noticed("removed or unmounted"));
    editorSave(docs / "a.txt");
    EXPECT_TRUE(restored("a.txt"));
}

TEST_P(GuardVolumeTest, BriefFailuresAreTriedAgainUntilTheRestoreHolds) {
    // The record cannot be read once, as when ntfs-3g answers EIO under load; then its restore is
    // refused once, as by a busy volume.
    std::atomic<int> readsToFail{1};
    std::atomic<int> writesToFail{1};
    failingStreams.setRule(
        [&, file = docs / "a.txt"](Op op, const std::filesystem::path& path,
                                   std::string_view name) -> std::optional<Error> {
            if (onRecord(Op::Read, op, file, path, name) && readsToFail.fetch_sub(1) > 0) {
                return Error{ErrorCode::Io, "Input/output error", path.string()};
            }
            if (onRecord(Op::Write, op, file, path, name) && writesToFail.fetch_sub(1) > 0) {
                return Error{ErrorCode::Busy, "Device or resource busy", path.string()};
            }
            return std::nullopt;
        });
    startGuard();
    editorSave(docs / "a.txt");
    ASSERT_TRUE(restored("a.txt")) << record(docs / "a.txt");
    EXPECT_TRUE(noticed("a.txt: cannot be read yet (Input/output error); trying again in 50 ms"));
    EXPECT_TRUE(
        noticed("a.txt: cannot be mended yet (Device or resource busy); trying again in 100 ms"));
    ASSERT_TRUE(waitFor([&] { return !outcomesFor(docs / "a.txt").empty(); }));
    const auto told = outcomesFor(docs / "a.txt");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].error) << told[0].error->message;
    EXPECT_EQ(told[0].source, "mirror");
}

TEST_P(GuardVolumeTest, FailureThatLastsIsToldOnceTheTriesRunOut) {
    // a.txt can never be restored; sub/d.txt is deleted for good as its restore is refused.
    failingStreams.setRule([a = docs / "a.txt", d = docs / "sub/d.txt"](
                               Op op, const std::filesystem::path& path,
                               std::string_view name) -> std::optional<Error> {
        if (onRecord(Op::Write, op, d, path, name)) {
            std::error_code ignored;
            std::filesystem::remove(d, ignored);
        }
        if (onRecord(Op::Write, op, a, path, name) || onRecord(Op::Write, op, d, path, name)) {
            return Error{ErrorCode::Io, "Input/output error", path.string()};
        }
        return std::nullopt;
    });
    startGuard();
    editorSave(docs / "a.txt");
    editorSave(docs / "sub/d.txt");
    ASSERT_TRUE(waitFor([&] { return !outcomesFor(docs / "a.txt").empty(); }));
    const auto told = outcomesFor(docs / "a.txt");
    ASSERT_EQ(told.size(), 1u);
    ASSERT_TRUE(told[0].error);
    EXPECT_EQ(told[0].error->message, "Input/output error; given up after 4 tries");
    EXPECT_EQ(noticesWith("a.txt: cannot be mended yet"), 3u);
    EXPECT_EQ(record(docs / "a.txt"), "");
    const std::string line = (docs / "a.txt").string() +
                             "\tfailed: Input/output error; given up after 4 tries\tmirror\n";
    EXPECT_NE(readBytes(guardLogPath(home.path())).find(line), std::string::npos) << line;
    // The object gone for good ends its tries without a failure told.
    EXPECT_TRUE(noticed("d.txt: gone; not tried again"));
    EXPECT_EQ(noticesWith("d.txt: cannot be mended yet"), 1u);
    EXPECT_TRUE(outcomesFor(docs / "sub/d.txt").empty());
}

INSTANTIATE_TEST_SUITE_P(Volumes, GuardVolumeTest, kAllVolumes, VolumeKindName{});

}  // namespace
}  // namespace qm::guard
