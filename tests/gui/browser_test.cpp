// The browser of the real main window on real folders: listing with tags and marks, sorting,
// selection into the three panels, every way of navigating, path sync and the /proc tree.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/store/attachments.h"
#include "core/store/memo.h"
#include "core/store/tag_store.h"
#include "gui/browser/browser_controller.h"
#include "gui/browser/path_sync.h"
#include "gui/shell/control_names.h"
#include "gui/shell/status_bar.h"
#include "gui/views/folder_tree.h"
#include "gui/views/object_list_view.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/tab_control.h"
#include "gui_test_support.h"
#include "support/test_volume.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

void writeFile(const QString& path, const QByteArray& bytes = "data") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Waits for the listing of `folder` that `start` begins.
QStringList column(const ObjectListView* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row) {
        texts << list->model()->index(row, column).data().toString();
    }
    return texts;
}

bool marked(const ObjectListView* list, int row) {
    return list->model()->index(row, 0).data(ReportList::kRowMarkRole).toBool();
}

}  // namespace

class BrowserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTaggedObjects_data();
    void listsTaggedObjects();
    void sortsBothWaysWithMarks();
    void selectionFillsThePanels();
    void navigatesEveryWay();
    void opensADoubleClickedFile();
    void syncsOnlyAReadableFolder();
    void listsProcWithoutFreezing();

private:
    // A folder with tagged, memo-only, attached, "$" and plain files and two sub-folders.
    QString makeSample(const QString& base, MainWindow& window);
};

QString BrowserTest::makeSample(const QString& base, MainWindow& window) {
    const QString folder = base + u"/样本/"_s;
    QDir().mkpath(folder + u"子夹"_s);
    QDir().mkpath(folder + u"空夹"_s);
    QDir().mkpath(folder + u"备$份"_s);
    for (const QString& name : {u"甲.txt"_s, u"乙.doc"_s, u"说明"_s, u"a$b.txt"_s}) {
        writeFile(folder + name);
    }
    TagStore tags(window.state().streams(), window.state().files());
    const auto path = [&folder](const QString& name) { return (folder + name).toStdString(); };
    [&] { QVERIFY(tags.writeFileRecord(path(u"甲.txt"_s), "<文件>+合同+2023+合同+")); }();
    [&] {
        QVERIFY(MemoStore(window.state().streams(), window.state().files())
                    .writeMemo(path(u"乙.doc"_s), "只有备注"));
    }();
    [&] { QVERIFY(tags.writeFolderRecord(path(u"子夹"_s), "<目录>+工作")); }();
    [&] { QVERIFY(tags.writeFolderRecord(folder.toStdString(), "<目录>+资料+资料")); }();
    return folder;
}

void BrowserTest::listsTaggedObjects_data() {
    QTest::addColumn<int>("volume");
    QTest::newRow("ext4") << static_cast<int>(VolumeKind::Ext4);
    QTest::newRow("ntfs xattr") << static_cast<int>(VolumeKind::NtfsXattr);
    QTest::newRow("ntfs colon") << static_cast<int>(VolumeKind::NtfsColon);
}

void BrowserTest::listsTaggedObjects() {
    QFETCH(int, volume);
    std::string whyNot;
    QString base;
    std::unique_ptr<QTemporaryDir> scratch;
    if (static_cast<VolumeKind>(volume) != VolumeKind::Ext4) {
        const auto root = volumeRoot(static_cast<VolumeKind>(volume), &whyNot);
        if (!root) {
            QM_VOLUME_UNAVAILABLE(whyNot);
        }
        scratch = std::make_unique<QTemporaryDir>(QString::fromStdString(root->string()) +
                                                  u"/browserXXXXXX"_s);
    } else {
        scratch = std::make_unique<QTemporaryDir>();
    }
    base = scratch->path();
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    window.startUp();
    const QString folder = makeSample(base, window);
    QVERIFY(waitForListing(browser, [&] {
        window.pathEdit()->setText(folder);
        QTest::mouseClick(window.findChild<QPushButton*>(ui::kGoButton), Qt::LeftButton);
    }));
    const ObjectListView* list = window.fileList();
    // desktop.ini, which holds the folder's own record, is a file like any other.
    QCOMPARE(list->rowCount(), 6);
    QStringList files = column(list, 0).mid(0, 4);
    files.sort();
    QCOMPARE(files, (QStringList{u"desktop.ini"_s, u"乙.doc"_s, u"甲.txt"_s, u"说明"_s}));
    QCOMPARE(column(list, 0).mid(4), (QStringList{u"子夹"_s, u"空夹"_s}));
    const ObjectRowModel* rows = list->rows();
    const int tagged = rows->rowForPath(folder + u"甲.txt"_s);
    const int memoOnly = rows->rowForPath(folder + u"乙.doc"_s);
    const int plain = rows->rowForPath(folder + u"说明"_s);
    QCOMPARE(column(list, 3)[tagged], u"<文件>+合同+2023"_s);
    QCOMPARE(column(list, 1)[tagged], folder);
    QCOMPARE(column(list, 2)[tagged], u".txt"_s);
    QCOMPARE(column(list, 2)[plain], QString());
    QVERIFY(marked(list, tagged));
    QVERIFY(marked(list, memoOnly));
    QCOMPARE(column(list, 3)[memoOnly], QString());
    QVERIFY(!marked(list, plain));
    QCOMPARE(column(list, 1)[4], folder + u"子夹"_s);
    QCOMPARE(column(list, 2)[4], u"文件夹"_s);
    QCOMPARE(column(list, 3)[4], u"<目录>+工作"_s);
    QCOMPARE(list->model()->index(4, 0).data(ReportList::kRowValueRole).toInt(), 10);
    QVERIFY(marked(list, 4));
    QVERIFY(!marked(list, 5));
    QVERIFY(!list->model()->index(plain, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(window.status()->partText(0), folder);
    QCOMPARE(window.status()->partText(2), u"找到了 6 个文件或文件夹"_s);
    QCOMPARE(browser.state().currentFolder, folder);
    QCOMPARE(window.currentTags()->count(), 2);
    QCOMPARE(window.currentTags()->item(1)->text(), u"资料"_s);
}

void BrowserTest::sortsBothWaysWithMarks() {
    QTemporaryDir dir;
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    window.startUp();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString folder = makeSample(dir.path(), window);
    ObjectListView* list = window.fileList();
    // Every listing comes sorted by name, files before folders, whatever order the disk gives.
    const QStringList byName{u"desktop.ini"_s, u"乙.doc"_s, u"甲.txt"_s,
                             u"说明"_s,        u"子夹"_s,   u"空夹"_s};
    QVERIFY(waitForListing(browser, [&] { browser.goTo(folder); }));
    QCOMPARE(column(list, 0), byName);
    QCOMPARE(list->header()->sortIndicatorSection(), 0);
    QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    list->setCurrentRow(list->rows()->rowForPath(folder + u"甲.txt"_s));
    QHeaderView* header = list->header();
    const auto clickHeader = [header](int section) {
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    const std::pair<int, QStringList> clicks[] = {
        {2, {QString(), u".doc"_s, u".ini"_s, u".txt"_s, u"文件夹"_s, u"文件夹"_s}},
        {2, {u".txt"_s, u".ini"_s, u".doc"_s, QString(), u"文件夹"_s, u"文件夹"_s}},
        {0, byName},
        {0, {u"说明"_s, u"甲.txt"_s, u"乙.doc"_s, u"desktop.ini"_s, u"空夹"_s, u"子夹"_s}},
    };
    for (const auto& [section, expected] : clicks) {
        clickHeader(section);
        QCOMPARE(column(list, section), expected);
    }
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Marks and the current row move with their rows.
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(marked(list, 1) && marked(list, 2) && marked(list, 5));
    QVERIFY(!marked(list, 0) && !marked(list, 3) && !marked(list, 4));
    // The next listing keeps the order the user chose.
    QVERIFY(waitForListing(browser, [&] { browser.refresh(); }));
    QCOMPARE(column(list, 0)[0], u"说明"_s);
}

void BrowserTest::selectionFillsThePanels() {
    QTemporaryDir dir;
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    window.startUp();
    window.show();
    const QString folder = makeSample(dir.path(), window);
    AttachmentStore attachments(window.state().streams(), window.state().files());
    QVERIFY(attachments.addBytes((folder + u"甲.txt"_s).toStdString(), "附件.txt", "abc"));
    QVERIFY(waitForListing(browser, [&] { browser.goTo(folder); }));
    ObjectListView* list = window.fileList();
    list->setCurrentRow(list->rows()->rowForPath(folder + u"甲.txt"_s));
    QCOMPARE(browser.state().currentObject, folder + u"甲.txt"_s);
    QCOMPARE(window.currentTags()->count(), 3);
    QCOMPARE(window.currentTags()->item(2)->text(), u"2023"_s);
    QCOMPARE(window.attachments()->rowCount(), 1);
    QCOMPARE(window.attachments()->row(0)->text(0), u"附件.txt"_s);
    QCOMPARE(window.status()->partText(2), u"选择了 1 个文件"_s);
    QCOMPARE(window.status()->partText(3), u"  文件大小：4 B"_s);
    QVERIFY(window.status()->partText(4).startsWith(u"  最后修改时间：20"_s));
    QVERIFY(window.findChild<QToolButton*>(ui::kFloatTagButton)->isVisible());
    QVERIFY(window.findChild<QToolButton*>(ui::kFloatAssignButton)->isVisible());
    list->setCurrentRow(list->rows()->rowForPath(folder + u"乙.doc"_s));
    QCOMPARE(window.memoEdit()->toPlainText(), u"只有备注"_s);
    QCOMPARE(window.currentTags()->count(), 0);
    QCOMPARE(window.attachments()->rowCount(), 0);
    list->setCurrentRow(list->rows()->rowForPath(folder + u"子夹"_s));
    QCOMPARE(window.currentTags()->count(), 2);
    window.fileTabs()->setCurrentIndex(1);
    QVERIFY(!window.findChild<QToolButton*>(ui::kFloatTagButton)->isVisible());
    QVERIFY(waitForListing(browser, [&] { window.fileTabs()->setCurrentIndex(0); }));
    window.findChild<QLineEdit*>(ui::kPathEdit)->setFocus();
    QTRY_VERIFY(window.findChild<QPushButton*>(ui::kGoButton)->isDefault());
    window.findChild<QLineEdit*>(ui::kTagSearchEdit)->setFocus();
    QTRY_VERIFY(window.findChild<QPushButton*>(ui::kTagSearchButton)->isDefault());
    QVERIFY(!window.findChild<QPushButton*>(ui::kGoButton)->isDefault());
}

void BrowserTest::navigatesEveryWay() {
    QTemporaryDir dir;
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    window.startUp();
    const QString folder = makeSample(dir.path(), window);
    auto* up = window.findChild<QPushButton*>(ui::kUpButton);
    QVERIFY(up->toolTip().contains(u"F6"_s));
    QVERIFY(waitForListing(browser, [&] { browser.goTo(folder + u"子夹"_s); }));
    QCOMPARE(browser.state().currentFolder, folder + u"子夹/"_s);
    QCOMPARE(column(window.fileList(), 0), QStringList{u"desktop.ini"_s});
    QVERIFY(waitForListing(browser, [&] { QTest::mouseClick(up, Qt::LeftButton); }));
    QCOMPARE(browser.state().currentFolder, folder);
    QCOMPARE(window.pathEdit()->text(), folder);
    // A double-click on a folder row lists it and the tree follows, so that Up, Go and the path
    // box start from the folder the list shows.
    const auto openSub = [&] {
        const int sub = window.fileList()->rows()->rowForPath(folder + u"子夹"_s);
        QVERIFY(waitForListing(browser, [&] { Q_EMIT window.fileList()->rowActivated(sub); }));
        QCOMPARE(browser.state().currentFolder, folder + u"子夹/"_s);
        QCOMPARE(window.folderTree()->currentPath(), QDir::cleanPath(folder + u"子夹"_s));
    };
    openSub();
    QVERIFY(waitForListing(browser, [&] { QTest::mouseClick(up, Qt::LeftButton); }));
    QCOMPARE(browser.state().currentFolder, folder);
    QVERIFY(window.fileList()->rows()->rowForPath(folder + u"甲.txt"_s) >= 0);
    openSub();
    QVERIFY(waitForListing(browser, [&] {
        window.pathEdit()->setText(folder);
        QTest::keyClick(window.pathEdit(), Qt::Key_Return);
    }));
    QCOMPARE(browser.state().currentFolder, folder);
    openSub();
    // Go with an empty box does nothing; a path that is no folder says so and keeps the list.
    window.pathEdit()->clear();
    QTest::mouseClick(window.findChild<QPushButton*>(ui::kGoButton), Qt::LeftButton);
    QCOMPARE(browser.state().currentFolder, folder + u"子夹/"_s);
    browser.goTo(folder + u"没有这个"_s);
    QVERIFY(window.status()->partText(2).contains(u"没有这个"_s));
    QCOMPARE(browser.state().currentFolder, folder + u"子夹/"_s);
    QTest::mouseClick(window.findChild<QPushButton*>(ui::kHomeButton), Qt::LeftButton);
    QCOMPARE(window.folderTree()->currentPath(), ui::kMyComputer);
    QCOMPARE(browser.state().currentFolder, ui::kMyComputer);
    QVERIFY(window.pathEdit()->text().isEmpty());
    QCOMPARE(window.fileList()->rowCount(), 0);
    QTest::mouseClick(up, Qt::LeftButton);  // nothing above My Computer
    QCOMPARE(browser.state().currentFolder, ui::kMyComputer);
    // The folder of a "$" path lists nothing.
    QVERIFY(waitForListing(browser, [&] { browser.goTo(folder + u"备$份"_s); }));
    QCOMPARE(window.status()->partText(2), u"找到了 0 个文件或文件夹"_s);
}

void BrowserTest::opensADoubleClickedFile() {
    QTemporaryDir dir;
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    window.startUp();
    const QString folder = makeSample(dir.path(), window);
    QStringList opened;
    browser.openFile = [&opened](const QString& path) {
        opened << path;
        return true;
    };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(waitForListing(browser, [&] { browser.goTo(folder); }));
    const int row = window.fileList()->rows()->rowForPath(folder + u"说明"_s);
    const QModelIndex index = window.fileList()->model()->index(row, 0);
    window.fileList()->scrollTo(index);
    const QRect rect = window.fileList()->visualRect(index);
    // The view's own double-click signal, as a double-click on the row raises it.
    QVERIFY(rect.isValid());
    Q_EMIT window.fileList()->doubleClicked(index);
    QCOMPARE(opened, QStringList{folder + u"说明"_s});
    QCOMPARE(browser.state().currentObject, folder + u"说明"_s);
}

void BrowserTest::syncsOnlyAReadableFolder() {
    QTemporaryDir dir;
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    window.startUp();
    const QString folder = makeSample(dir.path(), window);
    auto* sync = window.findChild<QPushButton*>(ui::kSyncButton);
    QTest::mouseClick(sync, Qt::LeftButton);
    QCOMPARE(window.status()->partText(2), PathSync::nothingReadText());
    for (const QString& special : {u"图片"_s, u"3D对象"_s}) {
        browser.pathSync()->source = [special] { return special; };
        window.status()->setPartText(2, QString());
        QTest::mouseClick(sync, Qt::LeftButton);
        QCOMPARE(window.status()->partText(2), PathSync::nothingReadText());
    }
    browser.pathSync()->source = [folder] { return folder; };
    QVERIFY(waitForListing(browser, [&] { QTest::mouseClick(sync, Qt::LeftButton); }));
    QCOMPARE(browser.state().currentFolder, folder);
}

// Icons come from names alone, so neither the tree nor the list blocks on /proc/kmsg.
void BrowserTest::listsProcWithoutFreezing() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    window.startUp();
    window.show();
    FolderTree* tree = window.folderTree();
    QVERIFY(waitForListing(browser, [tree] { QVERIFY(tree->selectPath(u"/proc"_s)); }));
    tree->expand(tree->currentIndex());
    QTRY_VERIFY_WITH_TIMEOUT(tree->model()->rowCount(tree->currentIndex()) > 0, 20000);
    const int kmsg = window.fileList()->rows()->rowForPath(u"/proc/kmsg"_s);
    if (kmsg >= 0) {
        QVERIFY(!window.fileList()
                     ->model()
                     ->index(kmsg, 0)
                     .data(Qt::DecorationRole)
                     .value<QIcon>()
                     .isNull());
        // Selecting it fills the panels from its metadata and streams, never from its contents,
        // which would block for good.
        window.fileList()->setCurrentRow(kmsg);
        QCOMPARE(browser.state().currentObject, u"/proc/kmsg"_s);
        QCOMPARE(window.status()->partText(2), u"选择了 1 个文件"_s);
        QCOMPARE(window.currentTags()->count(), 0);
    }
    QVERIFY(window.fileList()->rowCount() > 0);
}

static const bool registered = registerGuiTest<BrowserTest>();

}  // namespace qm::test

#include "browser_test.moc"
