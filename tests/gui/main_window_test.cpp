// The real main window: every control by name with its kind, caption and tooltip; the title,
// start size and status bar; the right-click menus; and the start-up steps.
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include "gui/dialogs/aux_windows.h"
#include "gui/shell/control_names.h"
#include "gui/shell/control_table.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/menu_table.h"
#include "gui/shell/status_bar.h"
#include "gui/views/feedback_label.h"
#include "gui/views/folder_tree.h"
#include "gui/views/object_list_view.h"
#include "gui/views/quick_tag_list.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/tab_control.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

struct ExpectedControl {
    QString name;
    const char* qtClass;
    QString caption;  // tab titles joined by "|"
    QString tooltip;
};

// The controls as the product defines them, tooltips of the panels included.
const QList<ExpectedControl>& expectedControls() {
    static const QList<ExpectedControl> controls = {
        {u"分组框_目录文件框"_s, "QGroupBox", u"目录及文件管理器-请使用右键菜单进行各项操作..."_s,
         u""_s},
        {u"目录树"_s, "QTreeView", u""_s, u""_s},
        {u"超级列表框_快速文件夹"_s, "QAbstractItemView", u""_s, u""_s},
        {u"选择夹_文件列表"_s, "qm::TabControl", u"文件列表|搜索结果"_s, u""_s},
        {u"按钮_主页"_s, "QPushButton", u""_s, u"回到<我的电脑>"_s},
        {u"按钮_路径向上"_s, "QPushButton", u""_s, u"回到上一级路径(F6)"_s},
        {u"标签1"_s, "QLabel", u"路径："_s, u""_s},
        {u"编辑框_路径"_s, "QLineEdit", u""_s, u""_s},
        {u"按钮_路径转到"_s, "QPushButton", u""_s, u""_s},
        {u"按钮_同步资管路径"_s, "QPushButton", u""_s, u"定位至当前资源管理器路径（F7）"_s},
        {u"超级列表框_文件列表"_s, "QAbstractItemView", u""_s, u""_s},
        {u"超级列表框_搜索结果"_s, "QAbstractItemView", u""_s, u""_s},
        {u"标签_当前勾选标签"_s, "QLabel", u"当前勾选标签："_s, u""_s},
        {u"标签_展示当前勾选标签"_s, "QLabel", u""_s, u""_s},
        {u"按钮_清除勾选"_s, "QPushButton", u"×"_s,
         u"清空标签树的所有勾选状态，同时清空此勾选标签展示栏内容"_s},
        {u"按钮_当前勾选标签搜索"_s, "QPushButton", u"搜索文件(夹)"_s,
         u"按指定条件，搜索符合的文件或目录"_s},
        {u"标签_搜索结果包含"_s, "QLabel", u"搜索结果包含："_s, u""_s},
        {u"选择框_文件结果"_s, "QCheckBox", u"文件"_s, u""_s},
        {u"选择框_目录结果"_s, "QCheckBox", u"文件夹"_s, u""_s},
        {u"标签_搜索路径"_s, "QLabel", u"搜索位置："_s, u""_s},
        {u"单选框_当前路径"_s, "QRadioButton", u"当前路径"_s, u""_s},
        {u"单选框_默认路径"_s, "QRadioButton", u"设置面板默认路径"_s, u""_s},
        {u"单选框_导出文件"_s, "QRadioButton", u"导出文件"_s, u""_s},
        {u"分组框_当前文件标签"_s, "QGroupBox", u"当前对象标签："_s, u""_s},
        {u"列表框_当前标签"_s, "QListWidget", u""_s, u""_s},
        {u"分组框_当前备注"_s, "QGroupBox", u"当前对象备注："_s, u""_s},
        {u"编辑框_备注"_s, "QPlainTextEdit", u""_s,
         u"注意！如为文件夹添加备注，则不可回车换行！\r\n否则换行后的内容虽会被记录但将无法完整读取和显示！"_s},
        {u"按钮_保存当前备注"_s, "QPushButton", u"立\r\n即\r\n保\r\n存\r\n\r\n(&S)"_s, u""_s},
        {u"分组框_搜索备注"_s, "QGroupBox", u""_s, u""_s},
        {u"编辑框_搜索备注"_s, "QLineEdit", u""_s, u""_s},
        {u"按钮_在当前备注中搜索"_s, "QPushButton", u"在当前备注中搜索"_s,
         u"在当前选定文件的备注中搜索关键字，并定位到首个关键字位置"_s},
        {u"按钮_在当前路径中搜索"_s, "QPushButton", u"在当前路径中搜索"_s,
         u"在当前用户指定的路径内搜索包含上述关键字备注信息的文件或文件夹"_s},
        {u"分组框_当前文件附件"_s, "QGroupBox", u"当前文件附件："_s, u""_s},
        {u"超级列表框_当前文件附件"_s, "QAbstractItemView", u""_s, u""_s},
        {u"分组框_标签管理器"_s, "QGroupBox", u"标签管理器-请从建立新标签开始..."_s, u""_s},
        {u"树型框_标签管理器"_s, "QTreeView", u""_s, u""_s},
        {u"按钮_赋予标签"_s, "QPushButton", u"↖将勾选标签赋予被选文件(夹)"_s,
         u"将当前标签树中已勾选的标签，添加给文件列表中当前选定的文件（夹）(Ctrl+Shift+A)"_s},
        {u"编辑框_搜索标签"_s, "QLineEdit", u""_s, u""_s},
        {u"按钮_搜索标签"_s, "QPushButton", u"搜Tag"_s, u""_s},
        {u"单选框_全部收缩"_s, "QRadioButton", u"+"_s, u"全部收缩（Ctrl + Shift + ←）"_s},
        {u"单选框_全部展开"_s, "QRadioButton", u"-"_s, u"全部展开（Ctrl + Shift + →）"_s},
        {u"分组框_快捷标签"_s, "QGroupBox", u"快捷标签(双击添加给目标文件(夹)）"_s, u""_s},
        {u"超级列表框_常用标签"_s, "QAbstractItemView", u""_s,
         u"双击标签，立即将标签添加给当前所选择文件或文件夹"_s},
        {u"按钮_普通列表"_s, "QPushButton", u"紧凑(常用)"_s, u"普通列表模式"_s},
        {u"按钮_报表"_s, "QPushButton", u"列表(长标签)"_s, u"报表模式"_s},
        {u"标签_反馈"_s, "QLabel", u""_s, u""_s},
        {u"时钟_修改标签"_s, "QTimer", u""_s, u""_s},
        {u"时钟_整理标签"_s, "QTimer", u""_s, u""_s},
        {u"通用对话框"_s, "qm::CommonFileDialog", u""_s, u""_s},
        {u"按钮_浮动添加勾选标签"_s, "QAbstractButton", u"√"_s,
         u"为当前选择文件添加右侧已勾选标签"_s},
        {u"按钮_浮动打标签"_s, "QAbstractButton", u"+"_s, u"为当前选择文件手动添加标签"_s},
        {u"状态条"_s, "QStatusBar", u""_s, u""_s},
    };
    return controls;
}

QString captionOf(QObject* object) {
    if (auto* tabs = qobject_cast<TabControl*>(object)) {
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) {
            titles << tabs->tabText(i);
        }
        return titles.join(u'|');
    }
    if (auto* box = qobject_cast<QGroupBox*>(object)) {
        return box->title();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(object)) {
        return label->text();
    }
    return {};
}

QString tooltipOf(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? widget->toolTip() : QString();
}

// Right-clicks the middle of a control (its viewport for lists and trees).
void rightClick(QWidget* control) {
    auto* area = qobject_cast<QAbstractScrollArea*>(control);
    QWidget* target = area ? area->viewport() : control;
    const QPoint pos = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyControlHasItsKindCaptionAndTooltip();
    void everyControlHasAnAccessibleName();
    void titleStartSizeAndPosition();
    void captionsAreNotClippedAtStartSize();
    void formStates();
    void statusBarHasFivePartsAndTheTagCount();
    void tagCountFollowsTheTreeModel();
    void rightClicksPopUpTheirMenus_data();
    void rightClicksPopUpTheirMenus();
    void startUpRunsItsStepsInOrder();
    void firstRunShowsTheGuideBesideTheWindow();
    void secondRunShowsNoGuide();
    void commandLineSearchSkipsTheLastSteps();
    void startUpRestylesTheFourGroupBoxes();
    void fontSizeComesFromTheConfiguration();
    void hotkeysCollapseAndExpandTheTagTree();
    void closingClosesTheDatabase();
};

void MainWindowTest::everyControlHasItsKindCaptionAndTooltip() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    QCOMPARE(expectedControls().size(), 52);
    QCOMPARE(mainWindowControls().size(), size_t(52));
    for (const ExpectedControl& expected : expectedControls()) {
        QObject* control = window.findChild<QObject*>(expected.name);
        QVERIFY2(control, qPrintable(expected.name));
        QVERIFY2(control->inherits(expected.qtClass), qPrintable(expected.name));
        QCOMPARE(captionOf(control), expected.caption);
        QCOMPARE(tooltipOf(control), expected.tooltip);
        QVERIFY2(findControlDef(expected.name), qPrintable(expected.name));
    }
    QVERIFY(window.findChild<QLabel*>(ui::kFeedbackLabel)->isHidden());
    QVERIFY(window.findChild<QWidget*>(ui::kFloatAssignButton)->isHidden());
    QVERIFY(window.findChild<QWidget*>(ui::kFloatTagButton)->isHidden());
}

// Screen readers find each control by a name: its caption where the caption is words, else a
// name of its own or its tooltip. A label is read by its text, so it gets no name over it.
void MainWindowTest::everyControlHasAnAccessibleName() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    // The tag tree area names its tree itself, without the hint its group box carries.
    const QMap<QString, QString> namedByArea{{ui::kTagTree, u"标签管理器"_s}};
    for (const ControlDef& def : mainWindowControls()) {
        auto* widget = window.findChild<QWidget*>(def.name);
        if (!widget) {
            continue;  // timers and the file dialog are no widgets
        }
        if (def.kind == ControlKind::Label) {
            QVERIFY2(widget->accessibleName().isEmpty(), qPrintable(def.name));
            continue;
        }
        QVERIFY2(!widget->accessibleName().trimmed().isEmpty(), qPrintable(def.name));
        if (namedByArea.contains(def.name)) {
            QCOMPARE(widget->accessibleName(), namedByArea.value(def.name));
            continue;
        }
        QString caption = def.caption;
        caption.remove(u'&');
        if (caption.size() > 1 && def.name != ui::kTagTree) {
            QCOMPARE(widget->accessibleName(), caption.simplified());
        }
    }
}

void MainWindowTest::titleStartSizeAndPosition() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    QCOMPARE(window.windowTitle(), u"Document Quillmark  V3.4.1       [奎尔马克] "_s);
    QCOMPARE(window.size(), QSize(1098, 680));
    QCOMPARE(window.pos(), QPoint(50, 50));
}

// Text controls are at least as wide as their caption needs once laid out at the start size.
void MainWindowTest::captionsAreNotClippedAtStartSize() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.startUp();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        const QString text = button->text().remove(u'&');
        if (text.isEmpty() || text.contains(u'\n') || button->parent()->inherits("QTabBar")) {
            continue;
        }
        // Indicator, spacing and text for check boxes and radio buttons; text and a little
        // padding for push buttons.
        QStyle* style = button->style();
        int indicator = 0;
        if (button->inherits("QCheckBox")) {
            indicator = style->pixelMetric(QStyle::PM_IndicatorWidth) +
                        style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        } else if (button->inherits("QRadioButton")) {
            indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                        style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        }
        const int padding = indicator > 0 ? 0 : 4;
        const int needed = indicator + button->fontMetrics().horizontalAdvance(text) + padding;
        QVERIFY2(button->width() >= needed, qPrintable(button->objectName()));
    }
    for (QLabel* label : window.clientArea()->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->objectName()));
        }
    }
    for (QGroupBox* box : window.findChildren<QGroupBox*>()) {
        // The caption's ink fits the room the painter gives it (the width less 22).
        QVERIFY2(box->fontMetrics().tightBoundingRect(box->title()).width() <= box->width() - 22,
                 qPrintable(box->objectName()));
    }
    auto* save = window.findChild<QAbstractButton*>(ui::kSaveMemoButton);
    QVERIFY(save->height() >= save->fontMetrics().height() * 6);
}

void MainWindowTest::formStates() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    QVERIFY(window.findChild<QAbstractButton*>(ui::kFilesCheck)->isChecked());
    QVERIFY(!window.findChild<QAbstractButton*>(ui::kFoldersCheck)->isChecked());
    QVERIFY(window.findChild<QAbstractButton*>(ui::kCurrentPathRadio)->isChecked());
    QCOMPARE(window.fileTabs()->currentIndex(), 0);
    QVERIFY(!window.fileList()->isHidden());
    QVERIFY(window.searchResults()->isHidden());
    window.fileTabs()->setCurrentIndex(1);
    QVERIFY(window.fileList()->isHidden());
    QVERIFY(!window.searchResults()->isHidden());
    const QStringList fileColumns{u"文件名"_s, u"路径"_s, u"类型"_s, u"标签"_s};
    for (int i = 0; i < fileColumns.size(); ++i) {
        QCOMPARE(window.fileList()->model()->headerData(i, Qt::Horizontal).toString(),
                 fileColumns[i]);
    }
    QCOMPARE(window.fileList()->columnWidth(1), 5);
    QCOMPARE(window.searchResults()->model()->headerData(4, Qt::Horizontal).toString(),
             u"最后修改时间"_s);
    QCOMPARE(window.attachments()->headerItem()->text(0), u"附件文件名"_s);
    QCOMPARE(window.quickFolders()->headerItem()->text(1), u"常用文件夹（单击跳转）"_s);
}

void MainWindowTest::statusBarHasFivePartsAndTheTagCount() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    StatusBar* status = window.status();
    QCOMPARE(status->objectName(), ui::kStatusBar);
    for (int part = 0; part < StatusBar::kParts; ++part) {
        QVERIFY(status->part(part));
    }
    QVERIFY(!status->part(StatusBar::kParts));
    window.startUp();
    QCOMPARE(status->partText(1), u"当前共 0 个标签"_s);
    status->setPartText(2, u"找到了 3 个文件或文件夹"_s);
    QCOMPARE(status->partText(2), u"找到了 3 个文件或文件夹"_s);
}

void MainWindowTest::tagCountFollowsTheTreeModel() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    QStandardItemModel model;
    auto* top = new QStandardItem(u"合同"_s);
    top->appendRow(new QStandardItem(u"2023"_s));
    top->child(0)->appendRow(new QStandardItem(u"草稿"_s));
    model.appendRow(top);
    model.appendRow(new QStandardItem(u"照片"_s));
    window.setTagTreeModel(&model);
    QCOMPARE(window.status()->partText(1), u"当前共 4 个标签"_s);
    window.setTagTreeModel(nullptr);
}

void MainWindowTest::rightClicksPopUpTheirMenus_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("menu");
    QTest::newRow("folder tree") << ui::kFolderTree << menus::kFolderMenu;
    QTest::newRow("file list") << ui::kFileList << menus::kFileMenu;
    QTest::newRow("search results") << ui::kSearchResults << menus::kFileMenu;
    QTest::newRow("quick folders") << ui::kQuickFolders << menus::kQuickFoldersMenu;
    QTest::newRow("quick tags") << ui::kQuickTags << menus::kQuickTagsMenu;
    QTest::newRow("tag tree") << ui::kTagTree << menus::kTagTreeMenu;
    QTest::newRow("current tags") << ui::kCurrentTags << menus::kCurrentTagsMenu;
    QTest::newRow("attachments") << ui::kAttachments << menus::kAttachmentMenu;
}

void MainWindowTest::rightClicksPopUpTheirMenus() {
    QFETCH(QString, control);
    QFETCH(QString, menu);
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.fileTabs()->setCurrentIndex(control == ui::kSearchResults ? 1 : 0);
    rightClick(window.findChild<QWidget*>(control));
    QMenu* expected = window.menus().menu(menu);
    QTRY_COMPARE(QApplication::activePopupWidget(), expected);
    expected->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void MainWindowTest::startUpRunsItsStepsInOrder() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    QStringList steps;
    auto record = [&steps](const char* name) {
        return [&steps, name] { steps << QString::fromUtf8(name); };
    };
    StartupHooks& hooks = window.hooks();
    hooks.attachFileList = record("attachFileList");
    hooks.installTagTreeDragHandler = record("installTagTreeDragHandler");
    hooks.onFirstRun = record("onFirstRun");
    hooks.openTagDatabase = record("openTagDatabase");
    hooks.fillTagTree = record("fillTagTree");
    hooks.restoreQuickPanels = record("restoreQuickPanels");
    hooks.restoreDefaultSearchPaths = record("restoreDefaultSearchPaths");
    hooks.restoreKeyBindings = record("restoreKeyBindings");
    hooks.runCommandLineSearch = record("runCommandLineSearch");
    hooks.clearTagChecks = record("clearTagChecks");
    window.startUp();
    window.startUp();  // a second call does nothing
    const QStringList expected{u"attachFileList"_s,
                               u"installTagTreeDragHandler"_s,
                               u"onFirstRun"_s,
                               u"openTagDatabase"_s,
                               u"fillTagTree"_s,
                               u"restoreQuickPanels"_s,
                               u"restoreDefaultSearchPaths"_s,
                               u"restoreKeyBindings"_s,
                               u"clearTagChecks"_s};
    QCOMPARE(steps, expected);
    QCOMPARE(window.folderTree()->currentPath(), ui::kMyComputer);
    QVERIFY(window.currentTags()->count() == 0);
    QVERIFY(!window.tagTree()->currentIndex().isValid());
}

void MainWindowTest::firstRunShowsTheGuideBesideTheWindow() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    int firstRuns = 0;
    window.hooks().onFirstRun = [&] {
        ++firstRuns;
        QVERIFY(window.firstRunGuide() && window.firstRunGuide()->isVisible());
    };
    window.startUp();
    window.show();
    QCOMPARE(firstRuns, 1);
    FirstRunGuide* guide = window.firstRunGuide();
    QVERIFY(guide);
    QVERIFY(guide->isVisible());
    QVERIFY(!guide->isModal());
    QCOMPARE(guide->parentWidget(), &window);
    QCOMPARE(guide->pos(), window.frameGeometry().topLeft() + QPoint(450, 150));
    QCOMPARE(window.status()->partText(1), u"当前共 0 个标签"_s);
}

void MainWindowTest::secondRunShowsNoGuide() {
    WindowFixture fixture;
    fixture.createDatabaseFile();
    MainWindow& window = fixture.build();
    int firstRuns = 0;
    int opened = 0;
    window.hooks().onFirstRun = [&] { ++firstRuns; };
    window.hooks().openTagDatabase = [&] { ++opened; };
    window.startUp();
    QCOMPARE(firstRuns, 0);
    QCOMPARE(opened, 1);
    QVERIFY(!window.firstRunGuide());
}

void MainWindowTest::commandLineSearchSkipsTheLastSteps() {
    WindowFixture fixture({"/f", "defpath", "合同"});
    MainWindow& window = fixture.build();
    int searches = 0;
    int cleared = 0;
    window.hooks().runCommandLineSearch = [&] { ++searches; };
    window.hooks().clearTagChecks = [&] { ++cleared; };
    window.startUp();
    QCOMPARE(searches, 1);
    QCOMPARE(cleared, 0);
    QCOMPARE(window.findChild<GroupBox*>(ui::kMemoGroup)->frame(), GroupFrame::Native);
    QCOMPARE(window.status()->partText(1), u"当前共 0 个标签"_s);
}

void MainWindowTest::startUpRestylesTheFourGroupBoxes() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.startUp();
    const std::pair<QString, GroupFrame> frames[] = {
        {ui::kQuickTagsGroup, GroupFrame::Etched},  {ui::kTagsGroup, GroupFrame::Etched},
        {ui::kMemoGroup, GroupFrame::Themed},       {ui::kAttachmentGroup, GroupFrame::Themed},
        {ui::kMemoSearchGroup, GroupFrame::Themed}, {ui::kFolderBox, GroupFrame::Native},
        {ui::kTagBox, GroupFrame::Native},
    };
    for (const auto& [name, frame] : frames) {
        QCOMPARE(window.findChild<GroupBox*>(name)->frame(), frame);
    }
    // The quick tags list's text colour.
    QCOMPARE(window.quickTags()->palette().color(QPalette::Text), QColor(0x1F, 0x49, 0x7D));
}

void MainWindowTest::fontSizeComesFromTheConfiguration() {
    WindowFixture fixture;
    fixture.writeConfig("[字体]\r\n字体大小=12\r\n[杂项]\r\n是否一并添加上级标签=假\r\n");
    MainWindow& window = fixture.build();
    window.startUp();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             window.tagTree(), window.quickTags(), window.quickFolders(), window.fileList(),
             window.searchResults(), window.currentTags()}) {
        QCOMPARE(widget->font().pointSize(), 12);
    }
    QCOMPARE(window.memoEdit()->font().pointSize(), 9);
    QCOMPARE(window.state().fontSize, 12);
    QVERIFY(!window.state().addParentTags);
}

void MainWindowTest::hotkeysCollapseAndExpandTheTagTree() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    QStandardItemModel model;
    auto* top = new QStandardItem(u"合同"_s);
    top->appendRow(new QStandardItem(u"2023"_s));
    model.appendRow(top);
    window.setTagTreeModel(&model);
    window.startUp();
    QTreeView* tree = window.tagTree();
    QVERIFY(!tree->isExpanded(model.index(0, 0)));  // start-up collapses
    auto* feedback = window.findChild<FeedbackLabel*>(ui::kFeedbackLabel);
    feedback->deliver(FeedbackLabel::kExpandAll);
    QVERIFY(tree->isExpanded(model.index(0, 0)));
    QVERIFY(window.findChild<QRadioButton*>(ui::kExpandRadio)->isChecked());
    feedback->deliver(FeedbackLabel::kCollapseAll);
    QVERIFY(!tree->isExpanded(model.index(0, 0)));
    QVERIFY(window.findChild<QRadioButton*>(ui::kCollapseRadio)->isChecked());
    QVERIFY(!window.findChild<QRadioButton*>(ui::kExpandRadio)->isChecked());
    window.setTagTreeModel(nullptr);
}

void MainWindowTest::closingClosesTheDatabase() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    int closed = 0;
    window.hooks().closeTagDatabase = [&] { ++closed; };
    window.show();
    QVERIFY(window.close());
    QCOMPARE(closed, 1);
}

static const bool registered = registerGuiTest<MainWindowTest>();

}  // namespace qm::test

#include "main_window_test.moc"
