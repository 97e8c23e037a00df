// The two system hotkeys: taken for the whole desktop where it allows, window-wide otherwise; a
// key another program holds is named once and keeps working inside the program's windows.
#include <QApplication>
#include <QRadioButton>
#include <QShortcut>
#include <QTest>

#include "gui/dialogs/scripted_dialogs.h"
#include "gui/platform/global_hotkeys.h"
#include "gui/shell/control_names.h"
#include "gui/views/feedback_label.h"
#include "gui/views/object_list_view.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

class SystemHotkeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aKeyAnotherProgramHoldsIsNamedOnceAndStaysWindowWide();
    void grabbedKeysArriveFromTheDesktop();
    void withoutADesktopGrabTheKeysAreWindowWide();
};

namespace {

// A desktop where the keys in `taken` belong to another program.
class FakeGlobalHotkeys final : public GlobalHotkeys {
public:
    explicit FakeGlobalHotkeys(QList<QKeyCombination> taken, bool available = true)
        : m_taken(std::move(taken)), m_available(available) {}

    Grab grab(int id, QKeyCombination key) override {
        if (!m_available) {
            return Grab::Unavailable;
        }
        if (m_taken.contains(key)) {
            return Grab::Taken;
        }
        grabbed << id;
        return Grab::Grabbed;
    }

    QList<int> grabbed;

private:
    QList<QKeyCombination> m_taken;
    bool m_available;
};

struct Started {
    WindowFixture fixture;
    MainWindow* window = nullptr;
    FakeGlobalHotkeys* desktop = nullptr;

    explicit Started(std::unique_ptr<FakeGlobalHotkeys> fake) {
        desktop = fake.get();
        window = &fixture.build(std::move(fake));
        window->startUp();
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }

    QShortcut* shortcut(int id) const {
        return window->findChild<QShortcut*>(u"系统热键_%1"_s.arg(id));
    }
    bool radioOn(const QString& name) const {
        return window->controls().get<QRadioButton>(name)->isChecked();
    }
    // The key as the user presses it: to the control that has the focus.
    void press(QKeyCombination key) const {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    }
};

const QKeyCombination kCollapse = Qt::CTRL | Qt::SHIFT | Qt::Key_Left;
const QKeyCombination kExpand = Qt::CTRL | Qt::SHIFT | Qt::Key_Right;

QList<ScriptedDialogs::Asked> messages(const ScriptedDialogs& dialogs) {
    QList<ScriptedDialogs::Asked> found;
    for (const auto& asked : dialogs.asked()) {
        if (asked.text.contains(u"系统热键"_s)) {
            found << asked;
        }
    }
    return found;
}

}  // namespace

void SystemHotkeysTest::aKeyAnotherProgramHoldsIsNamedOnceAndStaysWindowWide() {
    Started s(std::make_unique<FakeGlobalHotkeys>(QList<QKeyCombination>{kCollapse}));
    const auto said = messages(s.fixture.dialogs);
    QCOMPARE(said.size(), 1);
    QVERIFY(said[0].text.contains(u"Ctrl + Shift + ←"_s));
    QVERIFY(!said[0].text.contains(u"→"_s));
    QCOMPARE(s.desktop->grabbed, QList<int>{FeedbackLabel::kExpandAll});
    QVERIFY(s.shortcut(FeedbackLabel::kCollapseAll)->isEnabled());
    QVERIFY(!s.shortcut(FeedbackLabel::kExpandAll)->isEnabled());

    s.window->controls().get<QRadioButton>(ui::kExpandRadio)->setChecked(true);
    s.window->fileList()->setFocus();
    s.press(kCollapse);
    QTRY_VERIFY(s.radioOn(ui::kCollapseRadio));
}

void SystemHotkeysTest::grabbedKeysArriveFromTheDesktop() {
    Started s(std::make_unique<FakeGlobalHotkeys>(QList<QKeyCombination>{}));
    QVERIFY(messages(s.fixture.dialogs).isEmpty());
    QCOMPARE(s.desktop->grabbed.size(), 2);
    Q_EMIT s.desktop->pressed(FeedbackLabel::kExpandAll);
    QVERIFY(s.radioOn(ui::kExpandRadio));
    Q_EMIT s.desktop->pressed(FeedbackLabel::kCollapseAll);
    QVERIFY(s.radioOn(ui::kCollapseRadio));
}

void SystemHotkeysTest::withoutADesktopGrabTheKeysAreWindowWide() {
    Started s(std::make_unique<FakeGlobalHotkeys>(QList<QKeyCombination>{}, false));
    QVERIFY(messages(s.fixture.dialogs).isEmpty());  // nothing to tell: it is the desktop's way
    s.window->fileList()->setFocus();
    s.press(kExpand);
    QTRY_VERIFY(s.radioOn(ui::kExpandRadio));
    s.press(kCollapse);
    QTRY_VERIFY(s.radioOn(ui::kCollapseRadio));
}

static const bool registered = registerGuiTest<SystemHotkeysTest>();

}  // namespace qm::test

#include "system_hotkeys_test.moc"
