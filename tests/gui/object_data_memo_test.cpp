// The memo panel on the real main window: saving with its selection checks, finding a keyword by
// character position, deleting the memos of a selection and of a whole folder tree, and writes
// the platform refuses, which leave the old memo and row and say why.
#include <QLineEdit>
#include <QTextCursor>

#include "gui/shell/control_names.h"
#include "gui_test_support.h"
#include "object_data_window.h"

using namespace Qt::StringLiterals;

namespace qm::test {

class ObjectDataMemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveRefusesWithoutOneRowThenSaves();
    void folderMemoKeepsItsLines();
    void emptyMemoClearsTheMarkOfAnUntaggedFile();
    void findSelectsTheFirstHitByCharacter_data();
    void findSelectsTheFirstHitByCharacter();
    void deleteMemosOfFilesAndFolders();
    void clearMemosBelowEmptiesTheMemoBox();
    void refusedWritesKeepTheOldMemoAndRow();
    void memoTooLargeForExt4NamesTheLimit();
};

void ObjectDataMemoTest::saveRefusesWithoutOneRowThenSaves() {
    ObjectDataWindow w;
    w.makeFile("a.txt");
    w.makeFile("b.txt");
    w.list();
    w.window().memoEdit()->setPlainText(u"第一行\n第二行"_s);
    w.click(ui::kSaveMemoButton);
    w.select({"a.txt", "b.txt"});
    w.window().memoEdit()->setPlainText(u"第一行\n第二行"_s);
    w.click(ui::kSaveMemoButton);
    QCOMPARE(w.askedTexts(),
             (QStringList{u"请先选择至少一个文件！"_s, u"请指定单独一个文件或文件夹"_s}));
    QCOMPARE(w.stream("a.txt", "streammemo"), "<none>");
    QCOMPARE(w.stream("b.txt", "streammemo"), "<none>");

    w.select({"b.txt"});
    QVERIFY(!w.row("b.txt").marked);
    w.window().memoEdit()->setPlainText(u"第一行\n第二行"_s);
    w.dialogs.clearAsked();
    w.click(ui::kSaveMemoButton);
    QCOMPARE(w.askedTexts(), QStringList{u"保存完毕。"_s});
    QCOMPARE(w.stream("b.txt", "streammemo"), codepage::encode("第一行\r\n第二行"));
    QVERIFY(w.row("b.txt").marked);
    // Selecting the file again shows the memo as it was typed.
    w.select({"a.txt"});
    QCOMPARE(w.window().memoEdit()->toPlainText(), QString());
    w.select({"b.txt"});
    QCOMPARE(w.window().memoEdit()->toPlainText(), u"第一行\n第二行"_s);
}

void ObjectDataMemoTest::folderMemoKeepsItsLines() {
    ObjectDataWindow w;
    std::filesystem::create_directories(w.at("子夹"));
    w.makeFile("a.txt");
    w.list();
    w.select({"子夹"});
    w.window().memoEdit()->setPlainText(u"一\n二 [\\r\\n] 三"_s);
    w.click(ui::kSaveMemoButton);
    QCOMPARE(w.memos().readStoredMemo(w.at("子夹")).value_or(""), "一[\\r\\n]二 [\\r\\n] 三");
    QVERIFY(w.row("子夹").marked);
    w.select({"a.txt"});
    w.select({"子夹"});
    // The escape the user typed comes back as a line break, as the stored form cannot tell.
    QCOMPARE(w.window().memoEdit()->toPlainText(), u"一\n二 \n 三"_s);
}

void ObjectDataMemoTest::emptyMemoClearsTheMarkOfAnUntaggedFile() {
    ObjectDataWindow w;
    w.makeFile("plain.txt");
    w.makeFile("tagged.txt");
    mustDo(w.memos().writeMemo(w.at("plain.txt"), "旧"));
    mustDo(w.memos().writeMemo(w.at("tagged.txt"), "旧"));
    mustDo(w.store().writeFileRecord(w.at("tagged.txt"), "<文件>+甲"));
    w.list();
    for (const char* name : {"plain.txt", "tagged.txt"}) {
        QVERIFY(w.row(name).marked);
        w.select({name});
        w.window().memoEdit()->clear();
        w.click(ui::kSaveMemoButton);
        QCOMPARE(w.stream(name, "streammemo"), "");  // a stream of length 0
    }
    QVERIFY(!w.row("plain.txt").marked);
    QVERIFY(w.row("tagged.txt").marked);
}

void ObjectDataMemoTest::findSelectsTheFirstHitByCharacter_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("after one wide character") << u"中文文字"_s << u"文"_s << 1 << 1;
    QTest::newRow("second line") << u"第一行\n第二行关键词"_s << u"关键"_s << 7 << 2;
    QTest::newRow("outside the basic plane") << u"😀ab"_s << u"a"_s << 2 << 1;
    QTest::newRow("case differs") << u"abc"_s << u"ABC"_s << -1 << 0;
    QTest::newRow("absent") << u"备注"_s << u"没有"_s << -1 << 0;
}

void ObjectDataMemoTest::findSelectsTheFirstHitByCharacter() {
    QFETCH(QString, memo);
    QFETCH(QString, keyword);
    QFETCH(int, start);
    QFETCH(int, length);
    ObjectDataWindow w;
    QPlainTextEdit* box = w.window().memoEdit();
    box->setPlainText(memo);
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(0);
    box->setTextCursor(cursor);
    w.window().controls().get<QLineEdit>(ui::kMemoSearchEdit)->setText(keyword);
    w.window().controls().widget(ui::kMemoSearchEdit)->setFocus();
    w.click(ui::kSearchInMemoButton);
    QVERIFY(w.window().focusWidget() == box);
    if (start < 0) {
        QVERIFY(!box->textCursor().hasSelection());
        QCOMPARE(box->toPlainText(), memo);
        return;
    }
    QCOMPARE(box->textCursor().selectionStart(), start);
    QCOMPARE(box->textCursor().selectionEnd() - start, length);
    QCOMPARE(box->textCursor().selectedText(), keyword);
}

void ObjectDataMemoTest::deleteMemosOfFilesAndFolders() {
    ObjectDataWindow w;
    w.makeFile("a.txt");
    std::filesystem::create_directories(w.at("夹"));
    mustDo(w.memos().writeMemo(w.at("a.txt"), "文件备注"));
    mustDo(w.memos().writeMemo(w.at("夹"), "文件夹备注"));
    mustDo(w.store().writeFolderRecord(w.at("夹"), "<目录>+甲"));
    w.list();
    w.select({"a.txt", "夹"});
    w.dialogs.queueAnswer(MessageAnswer::Cancel);
    w.run("file.deleteMemo");
    QCOMPARE(w.memos().readMemo(w.at("a.txt")).value_or(""), "文件备注");
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.run("file.deleteMemo");
    QCOMPARE(w.askedTexts(), QStringList(2, u"确定要删除这（些）文件或文件夹的备注数据？"_s));
    QCOMPARE(w.stream("a.txt", "streammemo"), "<none>");
    QCOMPARE(w.memos().readMemo(w.at("夹")).value_or("x"), "");
    QCOMPARE(w.store().readFolderRecord(w.at("夹")).value_or(""), "<目录>+甲");
    QVERIFY(std::filesystem::exists(w.at("夹/desktop.ini")));
    QCOMPARE(w.window().memoEdit()->toPlainText(), QString());
    QVERIFY(!w.row("a.txt").marked);
    QVERIFY(w.row("夹").marked);
}

void ObjectDataMemoTest::clearMemosBelowEmptiesTheMemoBox() {
    ObjectDataWindow w;
    w.makeFile("a.txt");
    w.makeFile("子/b.txt");
    mustDo(w.memos().writeMemo(w.at("a.txt"), "甲"));
    mustDo(w.memos().writeMemo(w.at("子/b.txt"), "乙"));
    mustDo(w.memos().writeMemo(w.at("子"), "文件夹"));
    w.list();
    w.select({"a.txt"});
    QCOMPARE(w.window().memoEdit()->toPlainText(), u"甲"_s);
    w.failingStreams->setRule(failOn(Op::Remove, "b.txt"));
    w.run("folder.clearMemosBelow");
    QCOMPARE(w.stream("a.txt", "streammemo"), "<none>");
    QCOMPARE(w.memos().readMemo(w.at("子")).value_or(""), "文件夹");
    QCOMPARE(w.window().memoEdit()->toPlainText(), QString());
    // The file whose stream could not be deleted keeps its memo and is named.
    QCOMPARE(w.memos().readMemo(w.at("子/b.txt")).value_or(""), "乙");
    QVERIFY(w.askedTexts().last().contains(QString::fromStdString(w.at("子/b.txt").string())));
    QVERIFY(w.askedTexts().last().contains(u"没有权限访问该对象。"_s));
}

void ObjectDataMemoTest::refusedWritesKeepTheOldMemoAndRow() {
    ObjectDataWindow w;
    w.makeFile("a.txt");
    w.makeFile("b.txt");
    mustDo(w.memos().writeMemo(w.at("a.txt"), "旧备注"));
    mustDo(w.memos().writeMemo(w.at("b.txt"), "旧备注"));
    w.list();
    w.failingStreams->setRule(failOn(Op::Write, "a.txt"));
    w.select({"a.txt"});
    w.window().memoEdit()->setPlainText(u"新备注"_s);
    w.click(ui::kSaveMemoButton);
    QCOMPARE(w.memos().readMemo(w.at("a.txt")).value_or(""), "旧备注");
    QCOMPARE(w.dialogs.asked().size(), 1);
    QCOMPARE(w.dialogs.asked().front().icon, MessageIcon::Error);
    const QString said = w.askedTexts().front();
    QVERIFY(said.startsWith(u"备注未能保存"_s));
    QVERIFY(said.contains(QString::fromStdString(w.at("a.txt").string())));
    QVERIFY(!said.contains(u"保存完毕"_s));

    w.failingStreams->setRule(failOn(Op::Remove, "a.txt"));
    w.select({"a.txt", "b.txt"});
    w.dialogs.clearAsked();
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.run("file.deleteMemo");
    QCOMPARE(w.memos().readMemo(w.at("a.txt")).value_or(""), "旧备注");
    QVERIFY(w.row("a.txt").marked);
    QCOMPARE(w.stream("b.txt", "streammemo"), "<none>");
    QVERIFY(!w.row("b.txt").marked);
    const QString failures = w.askedTexts().last();
    QVERIFY(failures.contains(u"有 1 个对象未能写入"_s));
    QVERIFY(failures.contains(QString::fromStdString(w.at("a.txt").string())));
}

void ObjectDataMemoTest::memoTooLargeForExt4NamesTheLimit() {
    ObjectDataWindow w;
    w.makeFile("a.txt");
    w.list();
    w.select({"a.txt"});
    w.window().memoEdit()->setPlainText(QString(6000, u'备'));
    w.click(ui::kSaveMemoButton);
    QCOMPARE(w.stream("a.txt", "streammemo"), "<none>");
    const QString said = w.askedTexts().last();
    QVERIFY2(said.contains(u"约 4 KB"_s) || said.contains(u"65536 字节"_s), qPrintable(said));
    QVERIFY(!w.row("a.txt").marked);
}

static const bool registered = registerGuiTest<ObjectDataMemoTest>();

}  // namespace qm::test

#include "object_data_memo_test.moc"
