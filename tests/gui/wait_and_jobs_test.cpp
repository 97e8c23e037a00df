// The wait window (size, place, text from any thread) and the job runner (one job at a time,
// wait window open and conflicting commands disabled while it runs).
#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "gui/shell/job_progress.h"
#include "gui/shell/job_runner.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/wait_window.h"
#include "gui/views/folder_tree.h"
#include "gui_test_support.h"
#include "object_data_window.h"
#include "watched_job.h"

using namespace Qt::StringLiterals;

namespace qm::test {

class WaitAndJobsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void waitWindowOpensLiftedAboveItsPlace();
    void waitTextAppendsFromAnyThread();
    void closingTheWaitWindow();
    void userCannotCloseTheWaitWindow();
    void jobRunsOnAWorkerWithTheWaitWindowOpen();
    void secondJobIsRefusedWhileOneRuns();
    void failingJobReportsItsFailure();
    void closingTheWindowStopsARunningJob();
    void windowCommandsPauseDuringAJob();
    void waitWindowShowsCountsFailuresAndFolder();
};

void WaitAndJobsTest::waitWindowOpensLiftedAboveItsPlace() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WaitWindowHost& wait = window.waitWindow();
    QVERIFY(!wait.isOpen());
    wait.show(u"正在搜索，这可能需要几分钟，请耐心等待..."_s);
    QVERIFY(wait.isOpen());
    WaitWindow* shown = wait.window();
    QCOMPARE(shown->size(), QSize(500, 180));
    QVERIFY(!shown->isModal());
    QCOMPARE(shown->parentWidget(), &window);
    QCOMPARE(shown->windowTitle(), QString());
    const QPoint centred =
        window.frameGeometry().center() - QPoint(shown->width() / 2, shown->height() / 2);
    QCOMPARE(shown->pos(), centred - QPoint(0, 50));
    QCOMPARE(shown->text(), u"正在搜索，这可能需要几分钟，请耐心等待..."_s);
    QCOMPARE(shown->findChild<QWidget*>(u"图片框1"_s)->geometry(), QRect(0, 0, 500, 150));
    QCOMPARE(shown->findChild<QWidget*>(u"编辑框_等待窗口文本"_s)->geometry(),
             QRect(0, 150, 420, 30));
    QCOMPARE(shown->findChild<QWidget*>(u"按钮_停止"_s)->geometry(), QRect(420, 150, 80, 30));
    wait.close();
}

void WaitAndJobsTest::waitTextAppendsFromAnyThread() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    WaitWindowHost& wait = window.waitWindow();
    wait.show();
    QCOMPARE(wait.window()->text(), QString());
    wait.appendText(u"第一行\r\n"_s);
    std::thread worker([&wait] {
        for (int i = 0; i < 50; ++i) {
            wait.appendText(u"x"_s);
        }
        wait.appendText(u"完成\r\n"_s);
    });
    worker.join();
    QTRY_COMPARE(wait.window()->text(), u"第一行\r\n"_s + QString(50, u'x') + u"完成\r\n"_s);
    // The one-line box shows the last line.
    auto* line = wait.window()->findChild<QPlainTextEdit*>(u"编辑框_等待窗口文本"_s);
    QVERIFY(line->toPlainText().endsWith(u"完成"_s));
    wait.close();
    wait.appendText(u"dropped"_s);  // no window: nothing happens
    QVERIFY(!wait.isOpen());
}

void WaitAndJobsTest::closingTheWaitWindow() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    WaitWindowHost& wait = window.waitWindow();
    wait.show(u"a"_s);
    QPointer<WaitWindow> first = wait.window();
    wait.show(u"b"_s);  // one window at a time
    QCOMPARE(wait.window(), first.data());
    QCOMPARE(first->text(), u"b"_s);
    wait.close();
    QVERIFY(!wait.isOpen());
    QTRY_VERIFY(first.isNull());
    wait.close();  // closing twice is harmless
}

void WaitAndJobsTest::userCannotCloseTheWaitWindow() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    WaitWindowHost& wait = window.waitWindow();
    wait.show();
    QVERIFY(!wait.window()->close());
    QTest::keyClick(wait.window(), Qt::Key_Escape);
    QVERIFY(wait.window()->isVisible());
    wait.close();
}

void WaitAndJobsTest::jobRunsOnAWorkerWithTheWaitWindowOpen() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    JobRunner& jobs = window.jobs();
    QAction conflicting(u"全盘标签整理"_s);
    QPushButton button;
    QAction alreadyDisabled;
    alreadyDisabled.setEnabled(false);
    jobs.addConflicting(&conflicting);
    jobs.addConflicting(&button);
    jobs.addConflicting(&alreadyDisabled);

    std::atomic<bool> release = false;
    std::thread::id workerThread;
    std::optional<Result<void>> outcome;
    const bool started = jobs.start(
        JobKind::DiskJob, u"正在导出标签和备注信息，可能需要几分钟，请耐心等待..."_s,
        [&](JobContext& context) {
            workerThread = std::this_thread::get_id();
            context.appendWaitText(u"\r\nC:\\ 完成"_s);
            while (!release && !context.stopRequested()) {
                std::this_thread::yield();
            }
            return Result<void>{};
        },
        [&](const Result<void>& result) { outcome = result; });
    QVERIFY(started);
    QVERIFY(jobs.isBusy());
    QVERIFY(window.waitWindow().isOpen());
    QVERIFY(!conflicting.isEnabled());
    QVERIFY(!button.isEnabled());
    QTRY_VERIFY(window.waitWindow().window()->text().endsWith(u"C:\\ 完成"_s));
    release = true;
    QTRY_VERIFY(!jobs.isBusy());
    QVERIFY(outcome && outcome->has_value());
    QVERIFY(workerThread != std::this_thread::get_id());
    QVERIFY(!window.waitWindow().isOpen());
    QVERIFY(conflicting.isEnabled());
    QVERIFY(button.isEnabled());
    QVERIFY(!alreadyDisabled.isEnabled());
}

void WaitAndJobsTest::secondJobIsRefusedWhileOneRuns() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    JobRunner& jobs = window.jobs();
    std::atomic<bool> release = false;
    QVERIFY(jobs.start(JobKind::Walk, {}, [&](JobContext&) {
        while (!release) {
            std::this_thread::yield();
        }
        return Result<void>{};
    }));
    QVERIFY(jobs.isBusy());
    bool secondRan = false;
    QVERIFY(!jobs.start(JobKind::DiskJob, {}, [&](JobContext&) {
        secondRan = true;
        return Result<void>{};
    }));
    release = true;
    QTRY_VERIFY(!jobs.isBusy());
    QVERIFY(!secondRan);
    // Free again: the next job runs.
    QSignalSpy busy(&jobs, &JobRunner::busyChanged);
    QVERIFY(jobs.start(JobKind::Walk, {}, [](JobContext&) { return Result<void>{}; }));
    QTRY_VERIFY(!jobs.isBusy());
    QCOMPARE(busy.count(), 2);
}

void WaitAndJobsTest::failingJobReportsItsFailure() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    std::optional<Result<void>> outcome;
    QVERIFY(window.jobs().start(
        JobKind::Walk, {},
        [](JobContext&) -> Result<void> {
            return fail(ErrorCode::AccessDenied, "refused by the test", "/盘");
        },
        [&](const Result<void>& result) { outcome = result; }));
    QTRY_VERIFY(outcome.has_value());
    QVERIFY(!outcome->has_value());
    QCOMPARE(outcome->error().code, ErrorCode::AccessDenied);
    QCOMPARE(outcome->error().path, std::string("/盘"));
    QVERIFY(!window.waitWindow().isOpen());
}

void WaitAndJobsTest::closingTheWindowStopsARunningJob() {
    std::atomic<bool> stopped = false;
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.show();
    QVERIFY(window.jobs().start(JobKind::DiskJob, {}, [&](JobContext& context) {
        while (!context.stopRequested()) {
            context.appendWaitText(u"."_s);
            std::this_thread::yield();
        }
        stopped = true;
        return Result<void>{};
    }));
    // A real close, as the user's click does; the window object lives on.
    QVERIFY(window.close());
    QVERIFY(stopped);
}

void WaitAndJobsTest::windowCommandsPauseDuringAJob() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    QAction* maintenance = window.menus().bind(u"maintenance.reorganise"_s, &window, [] {});
    QAction* help = window.menus().entry(u"help.help"_s);
    auto* search = window.findChild<QPushButton*>(u"按钮_当前勾选标签搜索"_s);
    QAction* disabled = window.menus().entry(u"maintenance.export"_s);
    disabled->setEnabled(false);
    std::atomic<bool> release = false;
    QVERIFY(window.jobs().start(JobKind::Walk, {}, [&](JobContext&) {
        while (!release) {
            std::this_thread::yield();
        }
        return Result<void>{};
    }));
    QVERIFY(!maintenance->isEnabled());
    QVERIFY(!search->isEnabled());
    QVERIFY(help->isEnabled());
    release = true;
    QTRY_VERIFY(!window.jobs().isBusy());
    QVERIFY(maintenance->isEnabled());
    QVERIFY(search->isEnabled());
    QVERIFY(!disabled->isEnabled());  // disabled before the job: stays so
}

// Four folders of 75 files: the counts rise as folders are finished, the write refused at the
// 150th file shows as a failure, and the folder line names a folder of the tree.
void WaitAndJobsTest::waitWindowShowsCountsFailuresAndFolder() {
    ObjectDataWindow w;
    for (int folder = 0; folder < 4; ++folder) {
        for (int file = 0; file < 75; ++file) {
            w.makeFile("d" + std::to_string(folder) + "/f" + std::to_string(file) + ".txt");
        }
    }
    auto gate = std::make_shared<WriteGate>();
    w.failingStreams->setRule([gate, rule = gate->rule(150, {100, 250})](
                                  Op op, const std::filesystem::path& path, std::string_view name) {
        return rule(op, path, name);
    });
    w.checkTags({u"甲"_s}, {u"甲"_s});
    const QString root = QString::fromStdString(w.root().string());
    QVERIFY(w.window().folderTree()->selectPath(root));
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.window().menus().entry(u"folder.addTagsBelow"_s)->trigger();

    QTRY_COMPARE(gate->pausedAt(), 100);
    QTRY_VERIFY(shownCounts(w.window()).done > 0);
    const ShownCounts first = shownCounts(w.window());
    QCOMPARE(first.failed, 0);
    const QString folderLine = w.window().waitWindow().window()->folderText();
    QVERIFY2(folderLine.startsWith(u"当前文件夹："_s + root + u"/d"_s), qPrintable(folderLine));

    gate->release(100);
    QTRY_COMPARE(gate->pausedAt(), 250);
    QTRY_VERIFY(shownCounts(w.window()).failed == 1);
    QVERIFY(shownCounts(w.window()).done > first.done);
    QCOMPARE(w.window().waitWindow().window()->parentWidget(), &w.window());

    gate->release(INT_MAX);
    QTRY_VERIFY(!w.window().jobs().isBusy());
    QVERIFY(!w.window().waitWindow().isOpen());
}

static const bool registered = registerGuiTest<WaitAndJobsTest>();

}  // namespace qm::test

#include "wait_and_jobs_test.moc"
