// A lock file the platform refuses reaches the user of the real main window as one error dialog
// that names the file and the reason, and the job that needed it changes nothing.
#include <QTimer>

#include "core/maintenance/drive_list.h"
#include "gui/maintenance/maintenance_commands.h"
#include "gui_test_support.h"
#include "object_data_window.h"

using namespace Qt::StringLiterals;

namespace qm::test {

class RefusedLockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aRefusedJobLockIsOneErrorDialog();
};

void RefusedLockTest::aRefusedJobLockIsOneErrorDialog() {
    ObjectDataWindow w;
    w.makeFile("a.txt");
    mustDo(w.store().writeFileRecord(w.at("a.txt"), "<文件>+A+A+"));
    MainWindow& window = w.window();
    w.application().maintenance().setDriveSource([&w] {
        return std::vector<Drive>{{w.root(), "ext4", DriveType::Fixed}};
    });
    w.failingFiles->setRule(failOn(Op::Lock, ".disk-job.lock"));
    w.dialogs.queueAnswer(MessageAnswer::Ok);  // the confirmation
    window.menus().entry(u"maintenance.reorganise"_s)->trigger();
    auto* timer = window.findChild<QTimer*>(u"时钟_整理标签"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 30000);

    QCOMPARE(w.dialogs.asked().size(), 2);
    const auto& shown = w.dialogs.asked().last();
    QCOMPARE(shown.icon, MessageIcon::Error);
    const auto lockFile = window.state().programFolder() / "data" / ".disk-job.lock";
    // The sentence is Chinese alone; the system's English wording waits behind the details.
    QCOMPARE(shown.text, u"没有权限访问该对象。\n"_s + QString::fromStdString(lockFile.string()));
    QVERIFY2(shown.details.contains(u"cannot lock the whole-disk jobs"_s),
             qPrintable(shown.details));
    QCOMPARE(w.store().readFileRecord(w.at("a.txt")).value_or(""), "<文件>+A+A+");
    QVERIFY(!window.state().jobSlot().diskJobRunning());

    // Once the platform lets it, the same command runs.
    w.failingFiles->setRule({});
    w.dialogs.clearAsked();
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    window.menus().entry(u"maintenance.reorganise"_s)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive() && w.dialogs.asked().size() == 2, 30000);
    QCOMPARE(w.store().readFileRecord(w.at("a.txt")).value_or(""), "<文件>+A+");
}

static const bool registered = registerGuiTest<RefusedLockTest>();

}  // namespace qm::test

#include "refused_lock_test.moc"
