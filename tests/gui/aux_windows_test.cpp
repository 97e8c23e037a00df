// The help window, about box, sponsor window, chat-group window and first-run guide: titles,
// sizes, contents, and how each one opens.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "gui/dialogs/aux_windows.h"
#include "gui/dialogs/help_text.h"
#include "gui/shell/menu_registry.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

struct SeenWindow {
    QString className;
    QString title;
    QSize size;
    bool modal = false;
    QWidget* owner = nullptr;
    QString labelText;
    QRect labelGeometry;
    QRect pictureGeometry;
    bool pictureShown = false;
    QString editText;
    QRect editGeometry;
};

// Triggers `action`, which opens a modal window, records what that window shows and closes it.
SeenWindow openModal(QAction* action) {
    SeenWindow seen;
    std::function<void()> look = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            QTimer::singleShot(10, qApp, look);
            return;
        }
        seen.className = QString::fromUtf8(modal->metaObject()->className());
        seen.title = modal->windowTitle();
        seen.size = modal->size();
        seen.modal = modal->isModal();
        seen.owner = modal->parentWidget();
        if (auto* label = modal->findChild<QLabel*>(u"标签1"_s)) {
            seen.labelText = label->text();
            seen.labelGeometry = label->geometry();
        }
        if (auto* picture = modal->findChild<QLabel*>(u"图片框1"_s)) {
            seen.pictureGeometry = picture->geometry();
            seen.pictureShown = !picture->pixmap().isNull();
        }
        if (auto* edit = modal->findChild<QPlainTextEdit*>(u"编辑框1"_s)) {
            seen.editText = edit->toPlainText();
            seen.editGeometry = edit->geometry();
        }
        modal->close();
    };
    QTimer::singleShot(0, qApp, look);
    action->trigger();
    return seen;
}

}  // namespace

class AuxWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helpWindowShowsTheHelpText();
    void helpTextKeepsItsLinesAndIndents();
    void sponsorWindow();
    void chatGroupWindow();
    void aboutBoxIsAPlainMessage();
    void firstRunGuide();
};

void AuxWindowsTest::helpWindowShowsTheHelpText() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.show();
    const SeenWindow seen = openModal(window.menus().entry(u"help.help"_s));
    QCOMPARE(seen.className, u"qm::HelpWindow"_s);
    QCOMPARE(seen.title, u"说明与帮助"_s);
    QCOMPARE(seen.size, QSize(742, 484));
    QVERIFY(seen.modal);
    QCOMPARE(seen.owner, &window);
    QCOMPARE(seen.editGeometry, QRect(1, 0, 735, 456));
    QString expected = helpText();
    expected.replace(u"\r\n"_s, u"\n"_s);
    QCOMPARE(seen.editText, expected);
}

void AuxWindowsTest::helpTextKeepsItsLinesAndIndents() {
    const QStringList lines = helpText().split(u"\r\n"_s);
    QCOMPARE(lines.size(), 38);
    const int blanks[38] = {4, 4, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 0, 0, 0, 0, 0,
                            0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 2, 4, 0, 4, 0, 0};
    for (int i = 0; i < 38; ++i) {
        const QString& line = lines[i];
        qsizetype lead = 0;
        while (lead < line.size() && line[lead] == u' ') {
            ++lead;
        }
        QVERIFY2(lead == blanks[i], qPrintable(QString::number(i + 1)));
    }
    QCOMPARE(lines[1], u"    "_s);
    QCOMPARE(lines[32], u"  "_s);
    QCOMPARE(
        lines[13],
        u"QM[空格]搜索模式开关[空格]搜索路径[空格]标签参数1[空格]标签参数2[空格]标签参数3[空格]..."_s);
    QVERIFY(lines[17].contains(u"注意最后一定要有“\\”字符作为结尾"_s));
    QCOMPARE(lines[35], u"    祝好！^_^"_s);
    QVERIFY(lines[37].startsWith(u"注：QMK是免费软件"_s));
    QVERIFY(lines[0].startsWith(u"    感谢您使用 Document Quillmark（以下简称QMK）！"_s));
}

void AuxWindowsTest::sponsorWindow() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.show();
    const SeenWindow seen = openModal(window.menus().entry(u"help.sponsor"_s));
    QCOMPARE(seen.className, u"qm::SponsorWindow"_s);
    QCOMPARE(seen.title, QString());
    QCOMPARE(seen.size, QSize(380, 500));
    QCOMPARE(seen.owner, &window);
    QCOMPARE(seen.pictureGeometry, QRect(0, 0, 376, 296));
    QVERIFY(seen.pictureShown);
    QCOMPARE(seen.labelGeometry, QRect(0, 301, 376, 163));
    QCOMPARE(
        seen.labelText,
        u"    《Document Quillmark》 将永久无任何限制的允许用户免费使用。如果您在使用过程中感觉这款软件确实满足了您的需要，给您的工作、学习和生活带来了一些便利，让您感觉挺爽，您可以动动小手给我一个赞赏！\r\n    您的赞赏，可以满足我的一点点荣誉感，自豪感，同时也是对我多少个日夜坐在电脑前默默搬砖良好态度的一种认可，从而鼓励我继续“用爱发电”。\r\n    感谢您的支持！"_s);
}

void AuxWindowsTest::chatGroupWindow() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.show();
    const SeenWindow seen = openModal(window.menus().entry(u"help.chatGroup"_s));
    QCOMPARE(seen.className, u"qm::ChatGroupWindow"_s);
    QCOMPARE(seen.title, u"QMK的QQ交流群"_s);
    QCOMPARE(seen.size, QSize(245, 324));
    QVERIFY(seen.modal);
    QCOMPARE(seen.pictureGeometry, QRect(8, 8, 224, 280));
    QVERIFY(seen.pictureShown);
}

void AuxWindowsTest::aboutBoxIsAPlainMessage() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.menus().entry(u"help.about"_s)->trigger();
    QCOMPARE(fixture.dialogs.asked().size(), 1);
    const auto& asked = fixture.dialogs.asked().front();
    QCOMPARE(asked.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(asked.buttons, MessageButtons::Ok);
    QVERIFY(asked.text.contains(u"Document Quillmark"_s));
    QVERIFY(asked.text.contains(u"@"_s));         // an e-mail address
    QVERIFY(asked.text.contains(u"https://"_s));  // a home page
}

void AuxWindowsTest::firstRunGuide() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.show();
    FirstRunGuide* guide = window.showFirstRunGuide();
    QCOMPARE(guide->windowTitle(), u"新手引导："_s);
    QCOMPARE(guide->size(), QSize(380, 352));
    QVERIFY(!guide->isModal());
    QCOMPARE(guide->findChild<QLabel*>(u"图片框1"_s)->geometry(), QRect(0, 0, 152, 324));
    auto* label = guide->findChild<QLabel*>(u"标签1"_s);
    QCOMPARE(label->geometry(), QRect(153, 0, 222, 324));
    QCOMPARE(
        label->text(),
        u"您好！看起来您是第一次使用这个软件，这有些建议给您：\r\n\r\n第一步：【建立标签】，从右上角的“标签管理器”开始您的工作。请使用右键菜单，在那里新建您的标签树。\r\n\r\n第二步：【添加标签】，您可以使用标签树下面的按钮将已经勾选的标签添加给当前选中的文件或文件夹。\r\n\r\n第三步：【搜索标签】，您可以使用中间的搜索入口按钮，对添加了标签的文件（夹）进行搜索。\r\n\r\n注意：本程序仅用于NTFS格式的磁盘，其他磁盘格式无效！"_s);
    QCOMPARE(guide->pos(), window.frameGeometry().topLeft() + QPoint(450, 150));
    guide->close();
    QTRY_VERIFY(!window.firstRunGuide());
}

static const bool registered = registerGuiTest<AuxWindowsTest>();

}  // namespace qm::test

#include "aux_windows_test.moc"
