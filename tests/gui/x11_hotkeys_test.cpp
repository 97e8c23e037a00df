// The desktop key grab on a real X server (Xvfb): a key another client holds is reported as
// taken, a free one is grabbed, a grab ends with the object that made it, and a grabbed key
// pressed on the server (through xdotool, when installed) arrives as its identifier.
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "gui/platform/global_hotkeys_x11.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

class X11HotkeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aKeyAnotherClientHoldsIsTaken();
    void aGrabbedKeyArrivesWhateverHasTheFocus();

private:
    QProcess m_server;
    QByteArray m_display;
};

void X11HotkeysTest::initTestCase() {
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty()) {
        QSKIP("Xvfb is not installed: the X11 key grab is not exercised");
    }
    // Xvfb writes the display number it chose to the given descriptor once it accepts clients.
    // Without -noreset the server resets when the last client leaves, and a connection made
    // while it does so is refused: the second test would then fail at random.
    m_server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
    QVERIFY(m_server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.canReadLine(), 20000);
    m_display = ":" + m_server.readLine().trimmed();
}

void X11HotkeysTest::cleanupTestCase() {
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished();
    }
}

void X11HotkeysTest::aKeyAnotherClientHoldsIsTaken() {
    const QKeyCombination collapse = Qt::CTRL | Qt::SHIFT | Qt::Key_Left;
    const QKeyCombination expand = Qt::CTRL | Qt::SHIFT | Qt::Key_Right;
    auto other = X11GlobalHotkeys::open(m_display.constData());
    auto ours = X11GlobalHotkeys::open(m_display.constData());
    QVERIFY(other && ours);
    QCOMPARE(other->grab(1, collapse), GlobalHotkeys::Grab::Grabbed);
    QCOMPARE(ours->grab(1, collapse), GlobalHotkeys::Grab::Taken);
    QCOMPARE(ours->grab(2, expand), GlobalHotkeys::Grab::Grabbed);
    QCOMPARE(other->grab(2, expand), GlobalHotkeys::Grab::Taken);
    other.reset();  // its grabs end with it
    QCOMPARE(ours->grab(1, collapse), GlobalHotkeys::Grab::Grabbed);
    QVERIFY(!X11GlobalHotkeys::open(":999"));  // no such display
}

void X11HotkeysTest::aGrabbedKeyArrivesWhateverHasTheFocus() {
    const QString xdotool = QStandardPaths::findExecutable(u"xdotool"_s);
    if (xdotool.isEmpty()) {
        QSKIP("xdotool is not installed: no key can be pressed on the X server");
    }
    auto ours = X11GlobalHotkeys::open(m_display.constData());
    QVERIFY(ours);
    QCOMPARE(ours->grab(7, Qt::CTRL | Qt::SHIFT | Qt::Key_Right), GlobalHotkeys::Grab::Grabbed);
    QSignalSpy pressed(ours.get(), &GlobalHotkeys::pressed);
    QProcess press;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, QString::fromLatin1(m_display));
    press.setProcessEnvironment(environment);
    press.start(xdotool, {u"key"_s, u"ctrl+shift+Right"_s, u"ctrl+Right"_s});
    QVERIFY(press.waitForFinished());
    QCOMPARE(press.exitCode(), 0);
    QTRY_COMPARE(pressed.count(), 1);  // Ctrl+Right alone is not ours
    QCOMPARE(pressed.at(0).at(0).toInt(), 7);
}

static const bool registered = registerGuiTest<X11HotkeysTest>();

}  // namespace qm::test

#include "x11_hotkeys_test.moc"
