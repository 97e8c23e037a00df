// The sync button's folder: read from the title of the most recently active file-manager window,
// only when the title holds the full path of an existing folder.
#include <xcb/xcb.h>

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>

#include "gui/browser/file_manager_folder.h"
#include "gui/browser/path_sync.h"
#include "gui/platform/desktop_windows.h"
#include "gui/shell/control_names.h"
#include "gui_test_support.h"

Q_DECLARE_METATYPE(qm::DesktopWindow)

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

class FakeDesktop final : public DesktopWindows {
public:
    explicit FakeDesktop(std::vector<DesktopWindow> windows) : m_windows(std::move(windows)) {}
    std::vector<DesktopWindow> recentFirst() override { return m_windows; }

private:
    std::vector<DesktopWindow> m_windows;
};

DesktopWindow thunar(const QString& title) {
    return {title, {u"thunar"_s, u"Thunar"_s}};
}

// A top-level window of a real X server, with the title and class a file manager's would have;
// it lives as long as this object's connection.
class ServerWindow {
public:
    ServerWindow(const QString& display, const QString& title, const QByteArray& classes)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {
        if (xcb_connection_has_error(m_connection)) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const QByteArray name = title.toUtf8();
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"),
                            atom("UTF8_STRING"), 8, static_cast<uint32_t>(name.size()),
                            name.constData());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, static_cast<uint32_t>(classes.size()),
                            classes.constData());
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        m_ok = true;
    }
    ~ServerWindow() { xcb_disconnect(m_connection); }
    bool ok() const { return m_ok; }

private:
    xcb_atom_t atom(const char* name) {
        auto cookie =
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return found;
    }

    xcb_connection_t* m_connection;
    bool m_ok = false;
};

}  // namespace

class PathSyncTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void folderInTitle_data();
    void folderInTitle();
    void takesTheMostRecentFileManagerOnly_data();
    void takesTheMostRecentFileManagerOnly();
    void syncListsTheFileManagersFolder();
    void readsAWindowOfARealServer();

private:
    QTemporaryDir m_dir;
    QString m_root;
};

void PathSyncTest::initTestCase() {
    m_root = QDir(m_dir.path()).canonicalPath();
    for (const char* folder : {"文档", "my docs", "a - b", "文档/子夹"}) {
        QVERIFY(QDir(m_root).mkpath(QString::fromUtf8(folder)));
    }
}

// Titles hold "%1" for the temporary root; the expected folder is relative to it.
void PathSyncTest::folderInTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");
    QTest::newRow("path then program") << u"%1/文档 - Thunar"_s << u"/文档"_s;
    QTest::newRow("name, path, program") << u"文档 — %1/文档 — Dolphin"_s << u"/文档"_s;
    QTest::newRow("path alone") << u"%1/文档/子夹"_s << u"/文档/子夹"_s;
    QTest::newRow("space in the name") << u"%1/my docs - Nemo"_s << u"/my docs"_s;
    QTest::newRow("separator in the name") << u"%1/a - b - Thunar"_s << u"/a - b"_s;
    QTest::newRow("in brackets") << u"文档 (%1/文档)"_s << u"/文档"_s;
    QTest::newRow("name only") << u"文档 - Thunar"_s << QString();
    QTest::newRow("missing folder") << u"%1/不存在 - Thunar"_s << QString();
    QTest::newRow("inside a word") << u"abc%1/文档"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void PathSyncTest::folderInTitle() {
    QFETCH(QString, title);
    QFETCH(QString, folder);
    const QString found = qm::folderInTitle(title.arg(m_root), isExistingFolder);
    QCOMPARE(found, folder.isEmpty() ? QString() : m_root + folder);
}

void PathSyncTest::takesTheMostRecentFileManagerOnly_data() {
    QTest::addColumn<QList<DesktopWindow>>("windows");
    QTest::addColumn<QString>("folder");
    const DesktopWindow editor{u"%1/my docs - 编辑器"_s, {u"gedit"_s, u"Gedit"_s}};
    const DesktopWindow nemo{u"%1/my docs"_s, {u"nemo"_s, u"Nemo"_s}};
    const DesktopWindow dolphinNoPath{u"文档 — Dolphin"_s, {u"dolphin"_s, u"dolphin"_s}};
    QTest::newRow("editor on top is passed over")
        << QList<DesktopWindow>{editor, thunar(u"%1/文档 - Thunar"_s), nemo} << u"/文档"_s;
    QTest::newRow("second file manager") << QList<DesktopWindow>{editor, nemo} << u"/my docs"_s;
    QTest::newRow("newest file manager shows no path")
        << QList<DesktopWindow>{dolphinNoPath, thunar(u"%1/文档 - Thunar"_s)} << QString();
    QTest::newRow("no file manager") << QList<DesktopWindow>{editor} << QString();
    QTest::newRow("no window") << QList<DesktopWindow>{} << QString();
}

void PathSyncTest::takesTheMostRecentFileManagerOnly() {
    QFETCH(QList<DesktopWindow>, windows);
    QFETCH(QString, folder);
    std::vector<DesktopWindow> list;
    for (DesktopWindow window : windows) {
        window.title = window.title.arg(m_root);
        list.push_back(window);
    }
    QCOMPARE(fileManagerFolder(list, isExistingFolder),
             folder.isEmpty() ? QString() : m_root + folder);
}

void PathSyncTest::syncListsTheFileManagersFolder() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    window.startUp();
    const QString folder = m_root + u"/文档"_s;
    browser.pathSync()->readFrom(
        std::make_shared<FakeDesktop>(std::vector<DesktopWindow>{thunar(folder + u" - Thunar"_s)}));
    auto* sync = window.findChild<QPushButton*>(ui::kSyncButton);
    QVERIFY(waitForListing(browser, [&] { QTest::mouseClick(sync, Qt::LeftButton); }));
    QCOMPARE(browser.state().currentFolder, folder + u"/"_s);
}

// Xvfb with openbox as the window manager: the list comes from the server's own properties.
void PathSyncTest::readsAWindowOfARealServer() {
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    const QString openbox = QStandardPaths::findExecutable(u"openbox"_s);
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        QSKIP("Xvfb or openbox is missing: the X11 window list is not tried");
    }
    QProcess server;
    server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s,
                        u"-screen"_s, u"0"_s, u"800x600x24"_s});
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 20000);
    const QString display = u":"_s + QString::fromLatin1(server.readLine()).trimmed();
    QProcess manager;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display);
    manager.setProcessEnvironment(environment);
    manager.start(openbox, {});
    QVERIFY(manager.waitForStarted());

    const QString folder = m_root + u"/my docs"_s;
    ServerWindow editor(display, m_root + u"/文档 - 编辑器"_s, QByteArray("gedit\0Gedit\0", 12));
    ServerWindow files(display, folder + u" - Thunar"_s, QByteArray("thunar\0Thunar\0", 14));
    QVERIFY(editor.ok() && files.ok());
    auto desktop = makeX11DesktopWindows(display);
    QTRY_COMPARE_WITH_TIMEOUT(fileManagerFolder(desktop->recentFirst(), isExistingFolder), folder,
                              20000);
    manager.terminate();
    server.terminate();
    QVERIFY(manager.waitForFinished() && server.waitForFinished());
}

static const bool registered = registerGuiTest<PathSyncTest>();

}  // namespace qm::test

#include "path_sync_test.moc"
