// The tag dictionary at start-up: created on the first run, shown in the tag tree with its count,
// opened with the password a sealed one asks for, closed with the window.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "core/dictionary/tag_dictionary.h"
#include "core/dictionary/tag_record.h"
#include "gui/shell/control_names.h"
#include "gui/shell/main_window.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/status_bar.h"
#include "gui/tags/dictionary_startup.h"
#include "gui_test_support.h"

namespace qm::test {
namespace {

// Makes a dictionary of three tags (two top-level, one child), sealed when a password is given.
void makeDictionary(const std::filesystem::path& home, std::string_view password) {
    auto io = makeSystemFileIo();
    TagDictionary dictionary(*io, dictionary::databasePath(home));
    QVERIFY(dictionary.open(""));
    auto top = dictionary.addTopLevelTag("项目");
    QVERIFY(top);
    QVERIFY(dictionary.addChildTag(**top, "合同"));
    QVERIFY(dictionary.addTopLevelTag("其他"));
    if (!password.empty()) {
        QVERIFY(dictionary.setPassword(password));
    }
}

QString statusPart1(MainWindow& window) {
    return window.status()->partText(1);
}

}  // namespace

class DictionaryStartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstRunCreatesAnEmptyDictionary() {
        WindowFixture fixture;
        MainWindow& window = fixture.build();
        DictionaryStartup& startup = fixture.application().dictionary();
        window.startUp();
        QVERIFY(std::filesystem::exists(dictionary::databasePath(fixture.home())));
        QVERIFY(startup.dictionary().isStored());
        QCOMPARE(statusPart1(window), QStringLiteral("当前共 0 个标签"));
    }

    void storedTagsFillTheTreeAndTheCount() {
        WindowFixture fixture;
        makeDictionary(fixture.home(), "");
        MainWindow& window = fixture.build();
        DictionaryStartup& startup = fixture.application().dictionary();
        window.startUp();
        QVERIFY(fixture.dialogs.asked().isEmpty());  // a plain dictionary asks for nothing
        QCOMPARE(statusPart1(window), QStringLiteral("当前共 3 个标签"));
        auto* tree = window.findChild<QTreeView*>(ui::kTagTree);
        QVERIFY(tree && tree->model());
        QCOMPARE(tree->model()->index(0, 0).data().toString(), QStringLiteral("项目"));
        QCOMPARE(tree->model()->index(0, 0, tree->model()->index(0, 0)).data().toString(),
                 QStringLiteral("合同"));
        window.close();
        QVERIFY(!startup.dictionary().isStored());
    }

    void sealedDictionaryAsksForItsPassword_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("count");
        QTest::newRow("right password")
            << QStringLiteral("秘密") << QStringLiteral("当前共 3 个标签");
        // An empty tree must not read as lost tags: the status bar says why it is empty.
        QTest::newRow("wrong password") << QStringLiteral("nope") << lockedDictionaryText();
    }

    void sealedDictionaryAsksForItsPassword() {
        QFETCH(QString, answer);
        QFETCH(QString, count);
        WindowFixture fixture;
        makeDictionary(fixture.home(), "秘密");
        const std::string before = readAll(dictionary::databasePath(fixture.home()));
        MainWindow& window = fixture.build();
        fixture.dialogs.queueInput(answer);
        window.startUp();
        QCOMPARE(statusPart1(window), count);
        // A wrong password leaves the sealed file as it was.
        QCOMPARE(readAll(dictionary::databasePath(fixture.home())) == before, true);
    }

    // Locked at start-up, the tree says so and offers the password again; every change is
    // refused with that reason until the right password opens the tree.
    void aLockedDictionaryOpensWithThePasswordGivenAgain() {
        WindowFixture fixture;
        makeDictionary(fixture.home(), "秘密");
        MainWindow& window = fixture.build();
        DictionaryStartup& startup = fixture.application().dictionary();
        fixture.dialogs.queueInput(QStringLiteral("nope"));
        window.startUp();
        auto* notice = window.findChild<QLabel*>(QStringLiteral("标签_标签库未打开"));
        auto* unlock = window.findChild<QPushButton*>(QStringLiteral("按钮_重新输入密码"));
        QVERIFY(notice && unlock);
        QVERIFY(!notice->isHidden() && !unlock->isHidden());
        QCOMPARE(statusPart1(window), lockedDictionaryText());

        fixture.dialogs.clearAsked();
        window.menus().entry(QStringLiteral("tagTree.newTop"))->trigger();
        QCOMPARE(fixture.dialogs.asked().size(), 1);
        QVERIFY2(fixture.dialogs.asked().last().text.contains(QStringLiteral("已锁定")),
                 qPrintable(fixture.dialogs.asked().last().text));

        // Cancelled, then wrong again: still locked, the wrong one said as such.
        fixture.dialogs.queueInput(std::nullopt);
        fixture.dialogs.queueInput(QStringLiteral("still wrong"));
        fixture.dialogs.clearAsked();
        unlock->click();
        QCOMPARE(fixture.dialogs.asked().size(), 1);
        unlock->click();
        QCOMPARE(fixture.dialogs.asked().size(), 3);
        QCOMPARE(fixture.dialogs.asked().last().icon, MessageIcon::Error);
        QCOMPARE(fixture.dialogs.asked().last().text, QStringLiteral("密码错误。"));
        QVERIFY(!startup.dictionary().isStored());
        QCOMPARE(statusPart1(window), lockedDictionaryText());

        fixture.dialogs.queueInput(QStringLiteral("秘密"));
        unlock->click();
        QVERIFY(startup.dictionary().isStored());
        QVERIFY(notice->isHidden() && unlock->isHidden());
        QCOMPARE(statusPart1(window), QStringLiteral("当前共 3 个标签"));
        auto* tree = window.findChild<QTreeView*>(ui::kTagTree);
        QCOMPARE(tree->model()->rowCount(), 2);
        QVERIFY(startup.dictionary().addTopLevelTag("新的"));
    }

private:
    static std::string readAll(const std::filesystem::path& file) {
        auto io = makeSystemFileIo();
        return io->readFile(file).value_or("");
    }
};

namespace {
const bool registered = registerGuiTest<DictionaryStartupTest>();
}

}  // namespace qm::test

#include "dictionary_startup_test.moc"
