// The menu bar and the pop-up menus: titles, every entry and separator in order, entries
// disabled until a command binds them.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <stdexcept>

#include "gui/shell/menu_registry.h"
#include "gui/shell/menu_table.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

const QString kSep = u"-"_s;

QStringList entriesOf(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? kSep : action->text());
    }
    return texts;
}

}  // namespace

class MenusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menuBarHoldsFiveMenus();
    void everyMenuHasItsEntriesInOrder_data();
    void everyMenuHasItsEntriesInOrder();
    void onlyBuiltCommandsAreEnabled();
    void bindingEnablesAndRunsAnEntry();
};

void MenusTest::menuBarHoldsFiveMenus() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    QStringList titles;
    for (const QAction* action : window.menuBar()->actions()) {
        titles << action->text();
    }
    QCOMPARE(titles, (QStringList{u"文件夹列表菜单(&L)"_s, u"文件列表菜单(&F)"_s, u"设置面板"_s,
                                  u"维护工具"_s, u"帮助"_s}));
    QCOMPARE(window.menus().menuTitles().size(), 10);
}

void MenusTest::everyMenuHasItsEntriesInOrder_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("folder") << u"文件夹列表菜单(&L)"_s
                            << QStringList{u"为其下所有<文件>（包括子夹）添加流标签(&W)"_s,
                                           u"为其下所有<文件>（包括子夹）替换文件名标签(&R)"_s,
                                           u"为其下所有<文件夹>（包括子夹）替换标签(&Q)"_s,
                                           kSep,
                                           u"删除其下所有<文件>（包括子夹）的标签(&D)"_s,
                                           u"删除其下所有<文件>（包括子夹）的备注(&M)"_s,
                                           u"删除此文件夹下所有<文件夹>标签(&X)"_s,
                                           kSep,
                                           u"从descript.ion恢复其下所有<文件>丢失的流标签(&H)"_s,
                                           kSep,
                                           u"将此<文件夹>加入常用文件夹"_s,
                                           u"在资源管理器中打开该文件夹"_s,
                                           kSep,
                                           u"导出其下所有标签和备忘信息"_s};
    QTest::newRow("file") << u"文件列表菜单(&F)"_s
                          << QStringList{u"添加已勾选的流标签（&W）"_s,
                                         u"手动添加流标签（&A）"_s,
                                         u"为该文件添加附件"_s,
                                         kSep,
                                         u"删除流标签（&D）"_s,
                                         u"删除文件名标签（&N）"_s,
                                         u"删除备注（&B）"_s,
                                         u"删除该文件所有附件"_s,
                                         kSep,
                                         u"根据选定标签为<文件>更名（&R）"_s,
                                         u"根据文件名恢复流标签（&E）"_s,
                                         u"从descript.ion恢复丢失的流标签（&H）"_s,
                                         kSep,
                                         u"复制到...（&C）"_s,
                                         u"移动到...（&M）"_s,
                                         u"删除...(Del)"_s,
                                         kSep,
                                         u"打开该文件所在文件夹"_s,
                                         u"复制完整路径和文件名"_s};
    QTest::newRow("settings") << u"设置面板"_s << QStringList{u"设置面板"_s};
    QTest::newRow("maintenance") << u"维护工具"_s
                                 << QStringList{u"全盘标签整理"_s, u"导出标签和备注"_s,
                                                u"批量修改历史标签"_s};
    QTest::newRow("help") << u"帮助"_s
                          << QStringList{u"帮助和说明"_s, u"关于"_s, u"赞助"_s, u"QQ交流群"_s};
    QTest::newRow("quick folders") << u"常用文件夹菜单"_s << QStringList{u"删除此条快捷方式"_s};
    QTest::newRow("quick tags") << u"常用标签菜单"_s
                                << QStringList{u"添加到“当前勾选标签栏”"_s, kSep,
                                               u"删除标签（快捷方式）"_s};
    QTest::newRow("tag tree") << u"标签管理器菜单"_s
                              << QStringList{u"新增顶级标签"_s,
                                             u"新增同级标签"_s,
                                             u"新增下级标签"_s,
                                             kSep,
                                             u"删除此标签"_s,
                                             u"编辑此标签"_s,
                                             kSep,
                                             u"清空所有勾选"_s,
                                             u"清空所有标签"_s,
                                             kSep,
                                             u"加入快捷标签"_s};
    QTest::newRow("current tags") << u"当前对象标签菜单"_s << QStringList{u"删除选定标签"_s};
    QTest::newRow("attachments") << u"附件菜单"_s << QStringList{u"删除附件"_s};
}

void MenusTest::everyMenuHasItsEntriesInOrder() {
    QFETCH(QString, menu);
    QFETCH(QStringList, entries);
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu* shown = window.menus().menu(menu);
    QVERIFY(shown);
    QCOMPARE(shown->title(), menu);
    QCOMPARE(entriesOf(shown), entries);
    // The menu opens and closes.
    shown->popup(window.mapToGlobal(QPoint(100, 100)));
    QTRY_VERIFY(shown->isVisible());
    shown->close();
    QTRY_VERIFY(!shown->isVisible());
}

void MenusTest::onlyBuiltCommandsAreEnabled() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    const QStringList enabled{u"help.help"_s,
                              u"help.about"_s,
                              u"help.sponsor"_s,
                              u"help.chatGroup"_s,
                              u"folder.addTagsBelow"_s,
                              u"folder.setNameTagsBelow"_s,
                              u"folder.setFolderTagsBelow"_s,
                              u"folder.clearTagsBelow"_s,
                              u"folder.clearMemosBelow"_s,
                              u"folder.clearFolderTagsBelow"_s,
                              u"folder.export"_s,
                              u"maintenance.reorganise"_s,
                              u"maintenance.export"_s,
                              u"maintenance.renameTag"_s,
                              u"folder.addQuickFolder"_s,
                              u"quickFolders.remove"_s,
                              u"quickTags.remove"_s,
                              u"tagTree.addQuickTag"_s,
                              u"file.assignChecked"_s,
                              u"file.addManual"_s,
                              u"file.removeTags"_s,
                              u"quickTags.check"_s,
                              u"currentTags.remove"_s,
                              u"file.addAttachment"_s,
                              u"file.stripNameTags"_s,
                              u"file.deleteMemo"_s,
                              u"file.deleteAttachments"_s,
                              u"file.renameByTags"_s,
                              u"file.restoreFromName"_s,
                              u"file.restoreFromMirror"_s,
                              u"folder.restoreLostBelow"_s,
                              u"attachments.deleteOne"_s,
                              u"tagTree.newTop"_s,
                              u"tagTree.newSibling"_s,
                              u"tagTree.newChild"_s,
                              u"tagTree.delete"_s,
                              u"tagTree.edit"_s,
                              u"tagTree.clearChecks"_s,
                              u"tagTree.clearAll"_s,
                              u"settings.open"_s,
                              u"file.copyTo"_s,
                              u"file.moveTo"_s,
                              u"file.delete"_s,
                              u"file.openFolder"_s,
                              u"file.copyPath"_s,
                              u"folder.openInFileManager"_s};
    for (const MenuDef& def : mainWindowMenus()) {
        for (const MenuEntryDef& entry : def.entries) {
            const QString id = QLatin1String(entry.id);
            if (!id.isEmpty()) {
                QCOMPARE(window.menus().entry(id)->isEnabled(), enabled.contains(id));
                QCOMPARE(window.menus().entry(id)->text(), entry.text);
            }
        }
    }
}

void MenusTest::bindingEnablesAndRunsAnEntry() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    int runs = 0;
    int earlierRuns = 0;
    window.menus().bind(u"attachments.deleteOne"_s, &window, [&earlierRuns] { ++earlierRuns; });
    QAction* action = window.menus().bind(u"attachments.deleteOne"_s, &window, [&runs] { ++runs; });
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(runs, 1);  // binding again replaces the handler instead of adding one
    QCOMPARE(earlierRuns, 0);
    QCOMPARE(window.menus().entryByText(u"删除附件"_s), action);
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             window.menus().bind(u"no.such.entry"_s, &window, [] {}));
}

static const bool registered = registerGuiTest<MenusTest>();

}  // namespace qm::test

#include "menus_test.moc"
