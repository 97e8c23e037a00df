// What a screen reader gets from the real main window and its settings window: every control it
// can move to has a name no other control of the window shares, and a label that shows a value
// (the checked-tags bar and its kind) is read with its value, its caption told apart.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include "core/dictionary/tag_dictionary.h"
#include "core/platform/file_io.h"
#include "gui/settings/settings_setup.h"
#include "gui/settings/settings_window.h"
#include "gui/shell/control_names.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/menu_table.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

// The focusable controls of `window` that share one non-empty accessible name, as
// "name: objectName, objectName".
QStringList sharedNames(QWidget& window) {
    QMap<QString, QStringList> byName;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window || widget->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        const QString name = node != nullptr ? node->text(QAccessible::Name) : QString();
        if (!name.isEmpty()) {
            byName[name].append(widget->objectName());
        }
    }
    QStringList shared;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (it.value().size() > 1) {
            shared.append(it.key() + u": "_s + it.value().join(u", "_s));
        }
    }
    return shared;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mainWindowControlsHaveNamesOfTheirOwn();
    void settingsWindowControlsHaveNamesOfTheirOwn();
    void checkedTagsBarIsReadWithItsValue();
    void popupMenusAreInTheTree_data();
    void popupMenusAreInTheTree();
};

void AccessibilityTest::mainWindowControlsHaveNamesOfTheirOwn() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.startUp();
    window.show();
    const QStringList shared = sharedNames(window);
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(u"\n"_s)));
}

void AccessibilityTest::settingsWindowControlsHaveNamesOfTheirOwn() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    SettingsSetup& setup = fixture.application().settings();
    window.startUp();
    window.menus().entry(u"settings.open"_s)->trigger();
    SettingsWindow* settings = setup.settingsWindow();
    QVERIFY(settings != nullptr);
    const QStringList shared = sharedNames(*settings);
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(u"\n"_s)));
}

void AccessibilityTest::checkedTagsBarIsReadWithItsValue() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.startUp();
    window.show();
    auto* bar = window.findChild<QLabel*>(ui::kCheckedBar);
    QVERIFY(bar != nullptr);
    bar->setText(u"合同+2023"_s);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(node != nullptr);
    QCOMPARE(node->text(QAccessible::Name), u"合同+2023"_s);
    QVERIFY(!node->text(QAccessible::Description).isEmpty());
}

void AccessibilityTest::popupMenusAreInTheTree_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("menu");
    QTest::newRow("folder tree") << ui::kFolderTree << menus::kFolderMenu;
    QTest::newRow("file list") << ui::kFileList << menus::kFileMenu;
    QTest::newRow("quick folders") << ui::kQuickFolders << menus::kQuickFoldersMenu;
    QTest::newRow("quick tags") << ui::kQuickTags << menus::kQuickTagsMenu;
    QTest::newRow("tag tree") << ui::kTagTree << menus::kTagTreeMenu;
    QTest::newRow("current tags") << ui::kCurrentTags << menus::kCurrentTagsMenu;
    QTest::newRow("attachments") << ui::kAttachments << menus::kAttachmentMenu;
}

// A menu that only a right click shows hangs, named, under its control and so under the window:
// a screen reader reaches it and each of its entries by name from the window's tree.
void AccessibilityTest::popupMenusAreInTheTree() {
    QFETCH(QString, control);
    QFETCH(QString, menu);
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.startUp();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* target = window.findChild<QWidget*>(control);
    auto* area = qobject_cast<QAbstractScrollArea*>(target);
    Q_EMIT target->customContextMenuRequested((area ? area->viewport() : target)->rect().center());
    QMenu* popup = window.menus().menu(menu);
    QTRY_COMPARE(QApplication::activePopupWidget(), popup);

    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(popup);
    QVERIFY(node != nullptr);
    QCOMPARE(node->role(), QAccessible::PopupMenu);
    QCOMPARE(node->text(QAccessible::Name), QString(menu).remove(u"(&L)"_s).remove(u"(&F)"_s));
    QAccessibleInterface* windowNode = QAccessible::queryAccessibleInterface(&window);
    QAccessibleInterface* up = node->parent();
    while (up != nullptr && up->object() != &window && up->object() != qApp) {
        up = up->parent();
    }
    QVERIFY2(up == windowNode, "the menu does not lead up to the main window");
    const QList<QAction*> entries = popup->actions();
    QCOMPARE(node->childCount(), entries.size());
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* entry = node->child(i);
        QVERIFY(entry != nullptr);
        QCOMPARE(entry->parent()->object(), popup);
        QCOMPARE(node->indexOfChild(entry), i);
        if (!entries[i]->isSeparator()) {
            QVERIFY2(!entry->text(QAccessible::Name).isEmpty(), qPrintable(entries[i]->text()));
        }
    }
    popup->close();
}

static const bool registered = registerGuiTest<AccessibilityTest>();

}  // namespace qm::test

#include "accessibility_test.moc"
