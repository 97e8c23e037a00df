// Key bindings stored by the editor load at the next start and run their commands from the
// keyboard while the main window or one of its controls has the focus; a plain key still types
// into an edit box.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/settings/config_keys.h"
#include "gui/settings/hotkeys.h"
#include "gui/settings/settings_names.h"
#include "gui/settings/settings_setup.h"
#include "gui/settings/settings_window.h"
#include "gui/shell/control_names.h"
#include "gui/shell/menu_registry.h"
#include "gui/views/object_list_view.h"
#include "gui/views/quick_tag_list.h"
#include "gui/widgets/report_list.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

class HotkeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boundKeysRunTheirCommands();
    void plainKeysStillTypeIntoEditBoxes();
    void laterBindingOfTheSameKeyWins();
    void keysBoundInTheEditorWorkAfterARestart();
    void everyKeyTheEditorWritesRunsItsCommand();
    void keysTheTooltipsNamePressTheirButtons();
    void ticksOnTheKeysPageBindItsKeys();
    void controlAndADigitAddsThatQuickTag();
};

namespace {

struct Started {
    WindowFixture fixture;
    SettingsSetup* setup = nullptr;
    MainWindow* window = nullptr;

    explicit Started(const std::string& config) {
        fixture.writeConfig(config);
        window = &fixture.build();
        setup = &fixture.application().settings();
        window->startUp();
        window->show();
        window->activateWindow();
    }
};

}  // namespace

void HotkeysTest::boundKeysRunTheirCommands() {
    Started s(
        "[快捷键]\r\n返回当前路径的上一级路径=Ctrl + Shift + U\r\n编辑当前标签=F2\r\n"
        "删除当前选定文件或文件夹的（流）标签=Ctrl + D\r\n");
    QCOMPARE(s.setup->hotkeys().bindings().size(), size_t(3));
    auto* up = s.window->controls().get<QAbstractButton>(ui::kUpButton);
    QSignalSpy upClicks(up, &QAbstractButton::clicked);
    int edits = 0;
    s.setup->hotkeys().registerCommand(8, [&edits] { ++edits; });

    // Only the first modifier of the binding is examined: Ctrl+U fires Ctrl+Shift+U.
    QTest::keyClick(s.window->fileList(), Qt::Key_U, Qt::ControlModifier);
    QTRY_COMPARE(upClicks.count(), 1);
    QTest::keyClick(s.window->tagTree(), Qt::Key_F2);
    QTRY_COMPARE(edits, 1);
    QTest::keyClick(s.window->fileList(), Qt::Key_U);  // no Ctrl: nothing
    // The menu entry that carries "delete tags" is not built yet: the key does nothing.
    QTest::keyClick(s.window->fileList(), Qt::Key_D, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(upClicks.count(), 1);
    QCOMPARE(edits, 1);
}

void HotkeysTest::plainKeysStillTypeIntoEditBoxes() {
    Started s("[快捷键]\r\n编辑当前标签=Q\r\n");
    int edits = 0;
    s.setup->hotkeys().registerCommand(8, [&edits] { ++edits; });
    auto* edit = s.window->controls().get<QLineEdit>(ui::kTagSearchEdit);
    edit->setFocus();
    QTest::keyClicks(edit, u"qQ"_s);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), u"qQ"_s);
    QCOMPARE(edits, 0);
    QTest::keyClick(s.window->fileList(), Qt::Key_Q);
    QTRY_COMPARE(edits, 1);
}

void HotkeysTest::laterBindingOfTheSameKeyWins() {
    Started s("[快捷键]\r\n编辑当前标签=Ctrl + Q\r\n返回当前路径的上一级路径=Ctrl + Shift + Q\r\n");
    int edits = 0;
    int ups = 0;
    s.setup->hotkeys().registerCommand(8, [&edits] { ++edits; });
    s.setup->hotkeys().registerCommand(5, [&ups] { ++ups; });
    QTest::keyClick(s.window->fileList(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_COMPARE(ups, 1);
    QCOMPARE(edits, 0);
}

void HotkeysTest::keysBoundInTheEditorWorkAfterARestart() {
    std::string saved;
    {
        Started first("");
        first.window->menus().entry(u"settings.open"_s)->trigger();
        SettingsWindow* settings = first.setup->settingsWindow();
        auto* list = settings->findChild<ReportList*>(settings_ui::kKeyList);
        auto* box = settings->findChild<QLineEdit*>(settings_ui::kKeyBox);
        list->setCurrentItem(list->row(5));  // 返回当前路径的上一级路径
        QTest::keyPress(box, Qt::Key_Alt);
        QTest::keyPress(box, Qt::Key_F4, Qt::AltModifier);
        QTest::keyRelease(box, Qt::Key_F4, Qt::AltModifier);
        settings->findChild<QAbstractButton*>(settings_ui::kSaveKeysButton)->click();
        saved = makeSystemFileIo()->readFile(first.fixture.home() / "config.ini").value_or("");
    }
    // The next start reads the file the editor wrote.
    Started restarted(codepage::decode(saved));
    QCOMPARE(restarted.setup->hotkeys().bindings().size(), size_t(1));
    auto* up = restarted.window->controls().get<QAbstractButton>(ui::kUpButton);
    QSignalSpy upClicks(up, &QAbstractButton::clicked);
    QTest::keyClick(restarted.window->fileList(), Qt::Key_F4, Qt::AltModifier);
    QTRY_COMPARE(upClicks.count(), 1);
}

// Each combination pressed in the key box is saved as the editor's text, read back as a binding
// and then runs the action when the same combination is pressed in the main window.
void HotkeysTest::everyKeyTheEditorWritesRunsItsCommand() {
    struct Case {
        QKeyCombination key;
        const char16_t* text;
    };
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_Left, u"Ctrl + ←"},
        {Qt::SHIFT | Qt::Key_Up, u"Shift + ↑"},
        {Qt::ALT | Qt::Key_Right, u"Alt + →"},
        {Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_Down, u"Ctrl + Shift + Alt + ↓"},
        {Qt::CTRL | Qt::ALT | Qt::Key_Space, u"Ctrl + Alt + 空格"},
        {QKeyCombination(Qt::Key_F1), u"F1"},
        {Qt::SHIFT | Qt::ALT | Qt::Key_F12, u"Shift + Alt + F12"},
        {Qt::CTRL | Qt::Key_0, u"Ctrl + 0"},
        {Qt::SHIFT | Qt::Key_Exclam, u"Shift + 1"},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, u"Ctrl + Shift + Z"},
        {Qt::CTRL | Qt::Key_Semicolon, u"Ctrl + ;"},
        {Qt::CTRL | Qt::Key_Equal, u"Ctrl + ="},
        {Qt::CTRL | Qt::Key_Comma, u"Ctrl + ,"},
        {Qt::CTRL | Qt::Key_Minus, u"Ctrl + -"},
        {Qt::CTRL | Qt::Key_Period, u"Ctrl + ."},
        {Qt::CTRL | Qt::Key_Slash, u"Ctrl + /"},
        {Qt::CTRL | Qt::Key_QuoteLeft, u"Ctrl + `"},
        {Qt::CTRL | Qt::Key_BracketLeft, u"Ctrl + ["},
        {Qt::CTRL | Qt::Key_Backslash, u"Ctrl + \\"},
        {Qt::CTRL | Qt::Key_BracketRight, u"Ctrl + ]"},
        {Qt::CTRL | Qt::Key_Apostrophe, u"Ctrl + '"},
        {Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Asterisk, u"Ctrl + *"},
    };
    Started s("");
    int edits = 0;
    s.setup->hotkeys().registerCommand(8, [&edits] { ++edits; });
    s.window->menus().entry(u"settings.open"_s)->trigger();
    SettingsWindow* settings = s.setup->settingsWindow();
    auto* list = settings->findChild<ReportList*>(settings_ui::kKeyList);
    auto* box = settings->findChild<QLineEdit*>(settings_ui::kKeyBox);
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        list->setCurrentItem(list->row(8));  // 编辑当前标签
        QTest::keyPress(box, c.key.key(), c.key.keyboardModifiers());
        QTest::keyRelease(box, c.key.key(), c.key.keyboardModifiers());
        QCOMPARE(box->text(), text);
        settings->findChild<QAbstractButton*>(settings_ui::kSaveKeysButton)->click();
        s.setup->hotkeys().load();
        QCOMPARE(s.setup->hotkeys().bindings().size(), size_t(1));
        const int before = edits;
        QTest::keyClick(s.window->fileList(), c.key.key(), c.key.keyboardModifiers());
        QTRY_VERIFY2(edits == before + 1, qPrintable(text));
    }
}

void HotkeysTest::keysTheTooltipsNamePressTheirButtons() {
    Started s("");
    const std::pair<QKeyCombination, const QString*> keys[] = {
        {QKeyCombination(Qt::Key_F6), &ui::kUpButton},
        {QKeyCombination(Qt::Key_F7), &ui::kSyncButton},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_A, &ui::kAssignButton},
    };
    for (const auto& [key, name] : keys) {
        auto* button = s.window->controls().get<QAbstractButton>(*name);
        QVERIFY2(button->toolTip().contains(QKeySequence(key).toString()), qPrintable(*name));
        button->setEnabled(true);
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        QTest::keyClick(s.window->fileList(), key.key(), key.keyboardModifiers());
        QTRY_COMPARE(clicks.count(), 1);
        // Only the combination named: the same key with another modifier does nothing.
        QTest::keyClick(s.window->fileList(), key.key(), Qt::AltModifier);
        QCoreApplication::processEvents();
        QCOMPARE(clicks.count(), 1);
    }
}

// A key of the page "按键" is bound while its "启用" box is ticked, from the moment of the click,
// and the box reopens as it was left.
void HotkeysTest::ticksOnTheKeysPageBindItsKeys() {
    Started s("");
    int removals = 0;
    s.setup->hotkeys().registerCommand(3, [&removals] { ++removals; });
    const auto pressCtrlD = [&s] {
        QTest::keyClick(s.window->fileList(), Qt::Key_D, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };
    pressCtrlD();
    QCOMPARE(removals, 0);  // never ticked: unbound

    s.window->menus().entry(u"settings.open"_s)->trigger();
    const QString flag = QString::fromUtf8(config::kKeyEnableNames[2]);  // 启用删除文件标签键
    const auto box = [&s, &flag] {
        return s.setup->settingsWindow()->findChild<QCheckBox*>(settings_ui::enableCheckName(flag));
    };
    QVERIFY(!box()->isChecked());
    box()->click();
    pressCtrlD();
    QTRY_COMPARE(removals, 1);

    s.setup->settingsWindow()->close();
    QTRY_VERIFY(!s.setup->settingsWindow());
    s.window->menus().entry(u"settings.open"_s)->trigger();
    QVERIFY(box()->isChecked());  // reopened as saved
    box()->click();
    pressCtrlD();
    QCOMPARE(removals, 1);

    // The boxes' state is what the next start binds.
    box()->click();
    Started restarted(codepage::decode(
        makeSystemFileIo()->readFile(s.fixture.home() / "config.ini").value_or("")));
    int later = 0;
    restarted.setup->hotkeys().registerCommand(3, [&later] { ++later; });
    QTest::keyClick(restarted.window->fileList(), Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE(later, 1);
}

void HotkeysTest::controlAndADigitAddsThatQuickTag() {
    Started s("[常用标签]\r\n常用标签0=甲\r\n常用标签1=乙\r\n常用标签2=丙\r\n");
    QuickTagList* quickTags = s.window->quickTags();
    QCOMPARE(quickTags->count(), 3);
    QStringList added;
    connect(quickTags, &QListWidget::itemDoubleClicked, this,
            [&added](QListWidgetItem* item) { added << item->text(); });
    QTest::keyClick(s.window->fileList(), Qt::Key_2, Qt::ControlModifier);
    QTRY_COMPARE(added, QStringList{u"乙"_s});
    QTest::keyClick(s.window->fileList(), Qt::Key_9, Qt::ControlModifier);  // no ninth tag
    QCoreApplication::processEvents();
    QCOMPARE(added.size(), 1);
}

static const bool registered = registerGuiTest<HotkeysTest>();

}  // namespace qm::test

#include "hotkeys_test.moc"
