// The desktop key grab on a real X server (Xvfb): a key another client holds is reported as
// taken, a free one is grabbed, and a grab ends with the object that made it.
#include <QProcess>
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
    m_server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s});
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

static const bool registered = registerGuiTest<X11HotkeysTest>();

}  // namespace qm::test

#include "x11_hotkeys_test.moc"
