// Copy to and move to run as a job on the real main window: the wait window counts the entries
// carried and the objects that failed and names the folder being carried from, while the end
// result (files, streams, rows) is what the command always left.
#include <QTest>
#include <climits>
#include <memory>
#include <optional>

#include "core/platform/codepage.h"
#include "gui/shell/job_progress.h"
#include "gui/shell/menu_registry.h"
#include "gui_test_support.h"
#include "object_data_window.h"
#include "support/temp_dir.h"
#include "support/test_volume.h"
#include "watched_job.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 300;

std::string fileName(int n) {
    return "f" + std::to_string(n) + ".txt";
}

std::string tagsOf(int n) {
    return "<文件>+甲" + std::to_string(n);
}

// A folder of many tagged files, each with its line in the folder's descript.ion.
void makeBigFolder(ObjectDataWindow& w) {
    TagStore store = w.store();
    for (int n = 0; n < kFiles; ++n) {
        const std::string relative = "big/" + fileName(n);
        w.makeFile(relative, "body " + std::to_string(n));
        mustDo(store.writeFileRecord(w.at(relative), tagsOf(n)));
    }
}

struct TransferCase {
    const char* command;
    bool move;
    std::optional<VolumeKind> otherVolume;  // none: a folder beside the source
};

}  // namespace

class TransferWaitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void waitWindowCountsTheTransferAndTheResultStaysTheSame();
    void aFailedObjectIsCountedAndNamed();
    void stopEndsTheMoveBetweenObjects();
};

// The check writes every stream once to a probe file before anything is carried; the worker is
// then held at the 100th and 250th stream carried: the counts rise between the two, no failure
// shows and the folder line names the folder being carried.
void TransferWaitTest::waitWindowCountsTheTransferAndTheResultStaysTheSame() {
    const TransferCase cases[] = {{"file.copyTo", false, std::nullopt},
                                  {"file.moveTo", true, VolumeKind::NtfsXattr}};
    for (const TransferCase& c : cases) {
        ObjectDataWindow w;
        makeBigFolder(w);
        const std::string ion = readBytes(w.at("big/descript.ion"));
        std::unique_ptr<TempDir> target;
        if (c.otherVolume) {
            std::string whyNot;
            const auto root = volumeRoot(*c.otherVolume, &whyNot);
            if (!root) {
                QM_VOLUME_UNAVAILABLE(whyNot);
            }
            target = std::make_unique<TempDir>(*root);
        } else {
            target = std::make_unique<TempDir>(w.root());
        }
        const QString root = QString::fromStdString(w.root().string());
        auto gate = std::make_shared<WriteGate>();
        w.failingStreams->setRule([gate, rule = gate->rule(0, {kFiles + 100, kFiles + 250})](
                                      Op op, const fs::path& path, std::string_view name) {
            return rule(op, path, name);
        });
        w.list();
        w.select({"big"});
        w.dialogs.queuePath(QString::fromStdString(target->path().string()));
        w.window().menus().entry(QLatin1String(c.command))->trigger();

        QTRY_COMPARE(gate->pausedAt(), kFiles + 100);
        QTRY_VERIFY(shownCounts(w.window()).done > 0);
        const ShownCounts first = shownCounts(w.window());
        QCOMPARE(first.failed, 0);
        QTRY_COMPARE(w.window().waitWindow().window()->folderText(),
                     u"当前文件夹："_s + root + u"/big"_s);
        gate->release(kFiles + 100);
        QTRY_COMPARE(gate->pausedAt(), kFiles + 250);
        QTRY_VERIFY(shownCounts(w.window()).done > first.done);
        QCOMPARE(shownCounts(w.window()).failed, 0);
        gate->release(INT_MAX);
        QTRY_VERIFY(!w.window().jobs().isBusy());
        QVERIFY(!w.window().waitWindow().isOpen());

        const fs::path arrived = *target / "big";
        for (int n = 0; n < kFiles; ++n) {
            QCOMPARE(readBytes(arrived / fileName(n)), "body " + std::to_string(n));
            QCOMPARE(codepage::decode(w.streams().read(arrived / fileName(n), "streamtag").value()),
                     tagsOf(n));
        }
        QCOMPARE(readBytes(arrived / "descript.ion"), ion);
        QCOMPARE(fs::exists(w.at("big")), !c.move);
        // A folder row shows the folder's own path: after a move, the path it has in the target.
        const fs::path shown = c.move ? arrived : w.at("big");
        QCOMPARE(w.row("big").folder, shown.string());
        QCOMPARE(w.window().jobs().progress().snapshot().failed, 0u);
        QVERIFY(w.dialogs.asked().isEmpty() ||
                w.dialogs.asked().back().kind == ScriptedDialogs::Kind::Folder);
    }
}

// The stream write of a.txt's copy is refused: a.txt is taken back out of the target and counted
// as a failure while b.txt goes on, and the box afterwards names a.txt.
void TransferWaitTest::aFailedObjectIsCountedAndNamed() {
    ObjectDataWindow w;
    TagStore store = w.store();
    for (const char* name : {"a.txt", "b.txt"}) {
        w.makeFile(name);
        mustDo(store.writeFileRecord(w.at(name), "<文件>+乙"));
    }
    TempDir target(w.root());
    const std::string refused = (target / "a.txt").string();
    auto gate = std::make_shared<WriteGate>();
    const FaultRule pause = gate->rule(0, {1});
    w.failingStreams->setRule(
        [refused, pause, target = target.path().string()](
            Op op, const fs::path& path, std::string_view name) -> std::optional<Error> {
            if (op == Op::Write && path.string() == refused) {
                return Error{ErrorCode::AccessDenied, "refused by the test", path.string()};
            }
            if (op == Op::Write && path.string() == target + "/b.txt") {
                return pause(op, path, name);
            }
            return std::nullopt;
        });
    w.list();
    QVERIFY(w.rowOf("a.txt") < w.rowOf("b.txt"));
    w.select({"a.txt", "b.txt"});
    w.dialogs.queuePath(QString::fromStdString(target.path().string()));
    w.window().menus().entry(u"file.copyTo"_s)->trigger();

    QTRY_COMPARE(gate->pausedAt(), 1);
    QTRY_COMPARE(shownCounts(w.window()).failed, 1);
    gate->release(INT_MAX);
    QTRY_VERIFY(!w.window().jobs().isBusy());

    QCOMPARE(w.window().jobs().progress().snapshot().failed, 1u);
    QVERIFY(!fs::exists(target / "a.txt"));
    QCOMPARE(codepage::decode(w.streams().read(target / "b.txt", "streamtag").value()),
             "<文件>+乙");
    const QString box = w.askedTexts().last();
    QVERIFY2(box.startsWith(u"以下对象未能完成："_s), qPrintable(box));
    QVERIFY2(box.contains(QString::fromStdString(refused)), qPrintable(box));
}

// Stop pressed while the first of two folders is carried to another volume: that folder finishes
// its move, the second stays whole where it was, and the user is told.
void TransferWaitTest::stopEndsTheMoveBetweenObjects() {
    std::string whyNot;
    const auto volume = volumeRoot(VolumeKind::NtfsXattr, &whyNot);
    if (!volume) {
        QM_VOLUME_UNAVAILABLE(whyNot);
    }
    TempDir target(*volume);
    ObjectDataWindow w;
    TagStore store = w.store();
    constexpr int kFirst = 20;
    for (int n = 0; n < kFirst; ++n) {
        w.makeFile("big/" + fileName(n));
        mustDo(store.writeFileRecord(w.at("big/" + fileName(n)), tagsOf(n)));
    }
    w.makeFile("more/last.txt");
    mustDo(store.writeFileRecord(w.at("more/last.txt"), "<文件>+丙"));
    // Every stream goes once to the probe file before the first is carried.
    const int heldAt = kFirst + 1 + 5;
    auto gate = std::make_shared<WriteGate>();
    w.failingStreams->setRule(
        [gate, rule = gate->rule(0, {heldAt})](Op op, const fs::path& path, std::string_view name) {
            return rule(op, path, name);
        });
    w.list();
    QVERIFY(w.rowOf("big") < w.rowOf("more"));
    w.select({"big", "more"});
    w.dialogs.queuePath(QString::fromStdString(target.path().string()));
    w.window().menus().entry(u"file.moveTo"_s)->trigger();

    QTRY_COMPARE(gate->pausedAt(), heldAt);
    w.window().waitWindow().window()->stopButton()->click();
    gate->release(INT_MAX);
    QTRY_VERIFY(!w.window().jobs().isBusy());

    QVERIFY(!fs::exists(w.at("big")));
    for (int n = 0; n < kFirst; ++n) {
        QCOMPARE(
            codepage::decode(w.streams().read(target / "big" / fileName(n), "streamtag").value()),
            tagsOf(n));
    }
    QVERIFY(!fs::exists(target / "more"));
    QCOMPARE(codepage::decode(w.streams().read(w.at("more/last.txt"), "streamtag").value()),
             "<文件>+丙");
    QCOMPARE(w.askedTexts().last(), u"已停止：已移动 1 个对象，其余对象仍在原处。"_s);
}

static const bool registered = registerGuiTest<TransferWaitTest>();

}  // namespace qm::test

#include "transfer_wait_test.moc"
