// The quick folders and quick tags panels of the real main window: loaded from config.ini,
// changed through their menus, stored as numbered keys and the same after a restart.
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "core/platform/codepage.h"
#include "gui/browser/browser_controller.h"
#include "gui/panels/quick_panels.h"
#include "gui/shell/control_names.h"
#include "gui/shell/menu_registry.h"
#include "gui/views/folder_tree.h"
#include "gui/views/quick_tag_list.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/tab_control.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

MainWindow& restart(WindowFixture& fixture) {
    MainWindow& window = fixture.build();
    window.startUp();
    return window;
}

QByteArray configBytes(const WindowFixture& fixture) {
    QFile file(QString::fromStdString((fixture.home() / "config.ini").string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void trigger(MainWindow& window, const char* id) {
    window.menus().entry(QLatin1String(id))->trigger();
}

}  // namespace

class QuickPanelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsBothListsAtStartUp();
    void myComputerShowsItsName();
    void addsAndRemovesFoldersAcrossARestart();
    void clickOnAQuickFolderListsIt();
    void addsAndRemovesTagsAcrossARestart();
    void switchesTheTagDisplayMode();
};

void QuickPanelsTest::loadsBothListsAtStartUp() {
    WindowFixture fixture;
    fixture.writeConfig(
        "[常用文件夹]\r\n常用文件夹0=/甲/\r\n常用文件夹1=/乙/\r\n"
        "[常用标签]\r\n常用标签0=合同\r\n常用标签1=a=b\r\n"
        "[杂项]\r\n默认搜索路径=/甲/:/乙\r\n");
    MainWindow& window = restart(fixture);
    QCOMPARE(window.state().defaultSearchPaths, (std::vector<std::string>{"/甲", "/乙"}));
    QCOMPARE(window.quickFolders()->rowCount(), 2);
    QCOMPARE(window.quickFolders()->row(1)->text(0), u"2"_s);
    QCOMPARE(window.quickFolders()->row(1)->text(1), u"/乙/"_s);
    QCOMPARE(window.quickTags()->tags(), (QStringList{u"合同"_s, u"a=b"_s}));
}

// My Computer as a quick folder reads as its name and still leads to My Computer.
void QuickPanelsTest::myComputerShowsItsName() {
    WindowFixture fixture;
    fixture.writeConfig("[常用文件夹]\r\n常用文件夹0=" + ui::kMyComputer.toStdString() + "\r\n");
    MainWindow& window = restart(fixture);
    BrowserController& browser = fixture.application().browser();
    QCOMPARE(window.quickFolders()->row(0)->text(1), u"我的电脑"_s);
    QVERIFY(!window.quickFolders()->row(0)->text(1).contains(u"::{"_s));
    browser.goTo(QDir::tempPath());
    Q_EMIT window.quickFolders()->itemClicked(window.quickFolders()->row(0), 1);
    QTRY_COMPARE(window.folderTree()->currentPath(), ui::kMyComputer);
}

void QuickPanelsTest::addsAndRemovesFoldersAcrossARestart() {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"资料"_s);
    const QString folder = dir.path() + u"/资料/"_s;
    WindowFixture fixture;
    MainWindow* window = &restart(fixture);
    BrowserController& browser = fixture.application().browser();
    {
        QSignalSpy listed(&browser, &BrowserController::folderListed);
        browser.goTo(folder);
        QVERIFY(listed.wait(20000));
    }
    trigger(*window, "folder.addQuickFolder");
    trigger(*window, "folder.addQuickFolder");  // the same folder stays one row, and says so
    QCOMPARE(fixture.application().quickPanels().folders(), QStringList{folder});
    QVERIFY(!fixture.dialogs.asked().isEmpty());
    QCOMPARE(fixture.dialogs.asked().back().text, u"常用文件夹中已有此文件夹：\n"_s + folder);
    QCOMPARE(window->quickFolders()->currentItem(), window->quickFolders()->row(0));
    QCOMPARE(window->fileTabs()->currentIndex(), 0);
    window->folderTree()->resetToMyComputer();
    trigger(*window, "folder.addQuickFolder");  // My Computer's parsing name is stored as well
    QVERIFY(configBytes(fixture).contains(codepage::encode("常用文件夹0=").c_str()));
    window = &restart(fixture);
    QCOMPARE(fixture.application().quickPanels().folders(), (QStringList{folder, ui::kMyComputer}));
    {
        const QSignalBlocker quiet(window->quickFolders());
        window->quickFolders()->setCurrentItem(window->quickFolders()->row(0));
    }
    trigger(*window, "quickFolders.remove");
    QCOMPARE(fixture.application().quickPanels().folders(), QStringList{ui::kMyComputer});
    window = &restart(fixture);
    QCOMPARE(fixture.application().quickPanels().folders(), QStringList{ui::kMyComputer});
    QVERIFY(!configBytes(fixture).contains(codepage::encode("常用文件夹1").c_str()));
}

void QuickPanelsTest::clickOnAQuickFolderListsIt() {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"资料"_s);
    WindowFixture fixture;
    fixture.writeConfig("[常用文件夹]\r\n常用文件夹0=" + (dir.path() + u"/资料"_s).toStdString() +
                        "\r\n");
    MainWindow& window = restart(fixture);
    BrowserController& browser = fixture.application().browser();
    window.show();
    QSignalSpy listed(&browser, &BrowserController::folderListed);
    ReportList* list = window.quickFolders();
    const QRect rect = list->visualItemRect(list->row(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(listed.count() > 0 || listed.wait(20000));
    QCOMPARE(browser.state().currentFolder, dir.path() + u"/资料/"_s);
    QCOMPARE(window.fileTabs()->currentIndex(), 0);
}

void QuickPanelsTest::addsAndRemovesTagsAcrossARestart() {
    WindowFixture fixture;
    fixture.writeConfig("[常用标签]\r\n常用标签0=乙\r\n");
    MainWindow* window = &restart(fixture);
    QStandardItemModel tags;
    for (const QString& text : {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s}) {
        auto* item = new QStandardItem(text);
        item->setCheckable(true);
        item->setCheckState(text == u"丁"_s ? Qt::Unchecked : Qt::Checked);
        tags.appendRow(item);
    }
    window->setTagTreeModel(&tags);
    window->tagTree()->setCurrentIndex(tags.index(3, 0));
    trigger(*window, "tagTree.addQuickTag");
    QCOMPARE(window->quickTags()->tags(), (QStringList{u"乙"_s, u"甲"_s, u"丙"_s}));
    for (int row = 0; row < 3; ++row) {
        tags.item(row)->setCheckState(Qt::Unchecked);
    }
    trigger(*window, "tagTree.addQuickTag");  // none included: the current tag
    QCOMPARE(window->quickTags()->tags(), (QStringList{u"乙"_s, u"甲"_s, u"丙"_s, u"丁"_s}));
    window->setTagTreeModel(nullptr);
    window = &restart(fixture);
    QCOMPARE(window->quickTags()->tags(), (QStringList{u"乙"_s, u"甲"_s, u"丙"_s, u"丁"_s}));
    window->quickTags()->setCurrentRow(1);
    trigger(*window, "quickTags.remove");
    window->quickTags()->setCurrentRow(1);
    trigger(*window, "quickTags.remove");
    window = &restart(fixture);
    QCOMPARE(window->quickTags()->tags(), (QStringList{u"乙"_s, u"丁"_s}));
}

void QuickPanelsTest::switchesTheTagDisplayMode() {
    WindowFixture fixture;
    fixture.writeConfig("[常用标签]\r\n常用标签0=合同\r\n常用标签1=待办\r\n");
    MainWindow& window = restart(fixture);
    QTest::mouseClick(window.findChild<QPushButton*>(ui::kCompactButton), Qt::LeftButton);
    QVERIFY(window.quickTags()->isCompact());
    QCOMPARE(window.quickTags()->tags(), (QStringList{u"合同"_s, u"待办"_s}));
    QTest::mouseClick(window.findChild<QPushButton*>(ui::kReportButton), Qt::LeftButton);
    QVERIFY(!window.quickTags()->isCompact());
    QCOMPARE(window.quickTags()->count(), 2);
    QVERIFY(window.quickTags()->toolTip().contains(u"双击标签"_s));
}

static const bool registered = registerGuiTest<QuickPanelsTest>();

}  // namespace qm::test

#include "quick_panels_test.moc"
