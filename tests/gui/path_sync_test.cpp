// The sync button's folder: read from the title of the most recently active file-manager window,
// only when the title holds the full path of an existing folder.
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui/browser/desktop_windows.h"
#include "gui/browser/file_manager_folder.h"
#include "gui/browser/path_sync.h"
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
    window.startUp();
    const QString folder = m_root + u"/文档"_s;
    window.browser().pathSync()->readFrom(
        std::make_shared<FakeDesktop>(std::vector<DesktopWindow>{thunar(folder + u" - Thunar"_s)}));
    auto* sync = window.findChild<QPushButton*>(ui::kSyncButton);
    QVERIFY(waitForListing(window, [&] { QTest::mouseClick(sync, Qt::LeftButton); }));
    QCOMPARE(window.browser().state().currentFolder, folder + u"/"_s);
}

static const bool registered = registerGuiTest<PathSyncTest>();

}  // namespace qm::test

#include "path_sync_test.moc"
