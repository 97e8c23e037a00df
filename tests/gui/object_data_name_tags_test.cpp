// The file-name tag commands of the file-list menu on the real main window: renaming by the
// checked tags in both lists, restoring records from names, stripping blocks with the
// confirmation and the mixed-selection refusal, the retried rename during which the window keeps
// running, and refused renames and writes, which keep the old name and row and say why.
#include <QTimer>
#include <QTreeView>
#include <fstream>
#include <memory>

#include "core/search/result_row.h"
#include "gui/shell/app_state.h"
#include "gui_test_support.h"
#include "object_data_window.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

namespace fs = std::filesystem;

std::string mirrorOf(const fs::path& folder) {
    std::ifstream in(folder / "descript.ion", std::ios::binary);
    return codepage::decode(std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace

class ObjectDataNameTagsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void renameInTheFileListAddsParentsAndReplacesTheBlock();
    void renameInTheSearchResultsTakesTheCheckedTagsAlone();
    void renameRefusals();
    void restoreWritesTheRecordAndStopsAtANameWithoutBlock();
    void stripAsksRefusesMixedAndRenames();
    void retriedRenameLetsTheWindowRun();
    void refusedRenameOrRecordKeepsTheRowAndSaysWhy();
    void aTakenNameWritesNothingAndSaysSo();
    void refusedRestoreAndStripKeepTheRowAndSayWhy();
    void replaceBelowNeedsACheckedTag();
};

void ObjectDataNameTagsTest::renameInTheFileListAddsParentsAndReplacesTheBlock() {
    ObjectDataWindow w;
    w.makeFile("plan.docx");
    w.makeFile("noext");
    w.checkTags({u"A"_s, u"A/B"_s, u"T3"_s}, {u"B"_s});
    w.list();
    w.select({"plan.docx", "noext"});
    w.run("file.renameByTags");
    QVERIFY(fs::exists(w.at("plan-QM[#B#A].docx")));
    QVERIFY(fs::exists(w.at("noext-QM[#B#A]")));
    QCOMPARE(w.row("plan-QM[#B#A].docx").tags, "<文件>+B+A");
    QVERIFY(w.row("plan-QM[#B#A].docx").marked);
    QCOMPARE(w.currentTags(), (QStringList{u"<文件>"_s, u"B"_s, u"A"_s}));
    QCOMPARE(w.store().readFileRecord(w.at("plan-QM[#B#A].docx")).value_or(""), "<文件>+B+A+");
    QVERIFY(mirrorOf(w.root()).find("\"plan-QM[#B#A].docx\" [QMK标签]:<文件>+B+A") !=
            std::string::npos);

    auto* model = static_cast<QStandardItemModel*>(w.window().tagTree()->model());
    model->findItems(u"A"_s).front()->child(0)->setCheckState(Qt::Unchecked);
    model->findItems(u"T3"_s).front()->setCheckState(Qt::Checked);
    w.select({"plan-QM[#B#A].docx"});
    w.run("file.renameByTags");
    QVERIFY(fs::exists(w.at("plan-QM[#T3].docx")));
    QVERIFY(w.rowOf("plan-QM[#T3].docx") >= 0);
    QVERIFY(w.dialogs.asked().isEmpty());
}

void ObjectDataNameTagsTest::renameInTheSearchResultsTakesTheCheckedTagsAlone() {
    ObjectDataWindow w;
    w.makeFile("plan.docx");
    w.checkTags({u"A"_s, u"A/B"_s}, {u"B"_s});
    w.window().searchResults()->results()->setRows(
        {fileRow(w.at("plan.docx").string(), "", std::nullopt)});
    w.selectResults({0});
    w.run("file.renameByTags");
    QVERIFY(fs::exists(w.at("plan-QM[#B].docx")));
    const ObjectRow& row = w.window().searchResults()->results()->rowAt(0);
    QCOMPARE(row.name, "plan-QM[#B].docx");
    QCOMPARE(row.tags, "<文件>+B+");
    QVERIFY(row.marked);
}

void ObjectDataNameTagsTest::renameRefusals() {
    ObjectDataWindow w;
    w.makeFile("plan.docx");
    w.checkTags({u"A"_s, u"坏#标签"_s}, {});
    w.list();
    w.run("file.renameByTags");  // no current row: says so, renames nothing
    QCOMPARE(w.askedTexts(), QStringList{u"请先在文件列表中选定文件或文件夹。"_s});
    w.dialogs.clearAsked();
    w.select({"plan.docx"});
    w.run("file.renameByTags");
    QCOMPARE(w.askedTexts(), QStringList{u"请至少勾选一个标签"_s});
    auto* model = static_cast<QStandardItemModel*>(w.window().tagTree()->model());
    model->findItems(u"坏#标签"_s).front()->setCheckState(Qt::Checked);
    w.run("file.renameByTags");
    QVERIFY(w.askedTexts().last().startsWith(u"该标签不能写入文件名"_s));
    QVERIFY(fs::exists(w.at("plan.docx")));
    QCOMPARE(w.stream("plan.docx", "streamtag"), "<none>");
}

void ObjectDataNameTagsTest::restoreWritesTheRecordAndStopsAtANameWithoutBlock() {
    ObjectDataWindow w;
    w.makeFile("a-QM[#T1#T2].docx");
    w.makeFile("b.txt");
    mustDo(w.store().writeFileRecord(w.at("a-QM[#T1#T2].docx"), "<文件>+旧"));
    w.list();
    w.select({"a-QM[#T1#T2].docx"});
    w.run("file.restoreFromName");
    QCOMPARE(w.store().readFileRecord(w.at("a-QM[#T1#T2].docx")).value_or(""), "<文件>+T1+T2");
    QCOMPARE(w.row("a-QM[#T1#T2].docx").tags, "<文件>+T1+T2");
    QVERIFY(w.row("a-QM[#T1#T2].docx").marked);
    QVERIFY(w.dialogs.asked().isEmpty());
    w.select({"a-QM[#T1#T2].docx", "b.txt"});
    w.run("file.restoreFromName");
    QCOMPARE(w.askedTexts(), QStringList{u"未在文件名中发现有效标签信息！无法恢复ADS标签！"_s});
    QCOMPARE(w.stream("b.txt", "streamtag"), "<none>");
    QVERIFY(fs::exists(w.at("a-QM[#T1#T2].docx")));
}

void ObjectDataNameTagsTest::stripAsksRefusesMixedAndRenames() {
    ObjectDataWindow w;
    w.makeFile("p-QM[#T1].docx");
    w.makeFile("q.txt");
    fs::create_directories(w.at("夹"));
    mustDo(w.store().writeFileRecord(w.at("p-QM[#T1].docx"), "<文件>+T1"));
    w.list();
    w.select({"p-QM[#T1].docx", "q.txt"});
    w.dialogs.queueAnswer(MessageAnswer::Cancel);
    w.run("file.stripNameTags");
    QVERIFY(fs::exists(w.at("p-QM[#T1].docx")));
    w.select({"p-QM[#T1].docx", "夹"});
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.run("file.stripNameTags");
    QVERIFY(fs::exists(w.at("p-QM[#T1].docx")));
    const auto& refusal = w.dialogs.asked().last();
    QCOMPARE(refusal.kind, ScriptedDialogs::Kind::TimedMessage);
    QCOMPARE(refusal.title, u"错误"_s);
    QCOMPARE(refusal.text, u"文件和文件夹暂时无法混合选择"_s);
    QCOMPARE(refusal.milliseconds, 2000);

    w.select({"p-QM[#T1].docx", "q.txt"});
    w.dialogs.clearAsked();
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.run("file.stripNameTags");
    QCOMPARE(w.askedTexts(), QStringList{u"确定要删除这（些）文件的文件名标签？"_s});
    QVERIFY(fs::exists(w.at("p.docx")));
    QVERIFY(fs::exists(w.at("q.txt")));
    QVERIFY(w.rowOf("p.docx") >= 0);
    QCOMPARE(w.store().readFileRecord(w.at("p.docx")).value_or(""), "<文件>+T1");
    QVERIFY(w.currentTags().isEmpty());
}

void ObjectDataNameTagsTest::retriedRenameLetsTheWindowRun() {
    ObjectDataWindow w;
    w.makeFile("plan.docx");
    w.checkTags({u"T"_s}, {u"T"_s});
    w.list();
    w.select({"plan.docx"});
    auto attempts = std::make_shared<int>(0);
    w.failingFiles->setRule(
        [attempts](Op op, const fs::path& path, std::string_view) -> std::optional<Error> {
            if (op == Op::Rename && (*attempts)++ == 0) {
                return Error{ErrorCode::Busy, "held by another program", path.string()};
            }
            return std::nullopt;
        });
    w.window().menus().entry(u"file.renameByTags"_s)->trigger();
    QVERIFY(w.window().jobs().isBusy());
    bool ran = false;
    QTimer::singleShot(0, &w.window(), [&ran] { ran = true; });
    QTRY_VERIFY(ran);
    QTRY_VERIFY(!w.window().jobs().isBusy());
    QCOMPARE(*attempts, 2);
    QVERIFY(fs::exists(w.at("plan-QM[#T].docx")));
    QVERIFY(w.rowOf("plan-QM[#T].docx") >= 0);
    QVERIFY(w.dialogs.asked().isEmpty());
}

void ObjectDataNameTagsTest::refusedRenameOrRecordKeepsTheRowAndSaysWhy() {
    ObjectDataWindow w;
    w.makeFile("held.docx");
    w.makeFile("locked.docx");
    mustDo(w.store().writeFileRecord(w.at("locked.docx"), "<文件>+旧"));
    w.checkTags({u"T"_s}, {u"T"_s});
    w.list();
    w.failingFiles->setRule(failOn(Op::Rename, "held.docx", ErrorCode::InvalidArgument));
    w.failingStreams->setRule(failOn(Op::Write, "locked.docx"));
    w.select({"held.docx", "locked.docx"});
    w.run("file.renameByTags");
    // The record went through, the rename did not: the row shows both as they are on disk.
    QVERIFY(fs::exists(w.at("held.docx")));
    QCOMPARE(w.row("held.docx").tags, "<文件>+T");
    // The record was refused: nothing changed, the row is as before.
    QVERIFY(fs::exists(w.at("locked.docx")));
    QCOMPARE(w.store().readFileRecord(w.at("locked.docx")).value_or(""), "<文件>+旧");
    QCOMPARE(w.row("locked.docx").tags, "<文件>+旧");
    // Each object is named under what really happened to it.
    const QString said = w.askedTexts().last();
    QVERIFY2(said.contains(u"有 1 个对象未能写入，它们保留原有数据："_s), qPrintable(said));
    QVERIFY2(said.contains(u"有 1 个对象的标签已写入，但其后的改名或记录未能完成：\n"_s),
             qPrintable(said));
    QVERIFY(said.contains(QString::fromStdString(w.at("held.docx").string())));
    QVERIFY(said.contains(QString::fromStdString(w.at("locked.docx").string())));
}

// A name that is taken is found before the record is written: the box says that nothing changed
// and why, in words of its own rather than "invalid input".
void ObjectDataNameTagsTest::aTakenNameWritesNothingAndSaysSo() {
    ObjectDataWindow w;
    w.makeFile("empty.txt");
    w.makeFile("empty-QM[#T].txt");
    w.checkTags({u"T"_s}, {u"T"_s});
    w.list();
    w.select({"empty.txt"});
    w.run("file.renameByTags");
    QVERIFY(fs::exists(w.at("empty.txt")));
    QCOMPARE(w.store().readFileRecord(w.at("empty.txt")).value_or("x"), "");
    QCOMPARE(w.row("empty.txt").tags, "");
    QVERIFY(!fs::exists(w.root() / "descript.ion"));
    const auto& shown = w.dialogs.asked().last();
    QVERIFY2(shown.text.startsWith(u"有 1 个对象未能写入，它们保留原有数据：\n名称冲突"_s),
             qPrintable(shown.text));
    QVERIFY(!shown.text.contains(u"输入的内容无效"_s));
    QVERIFY2(!shown.text.contains(u"already exists"_s), qPrintable(shown.text));
    QVERIFY2(shown.details.contains(u"already exists"_s), qPrintable(shown.details));
}

void ObjectDataNameTagsTest::refusedRestoreAndStripKeepTheRowAndSayWhy() {
    ObjectDataWindow w;
    w.makeFile("a-QM[#T1].docx");
    mustDo(w.store().writeFileRecord(w.at("a-QM[#T1].docx"), "<文件>+旧"));
    w.list();
    w.select({"a-QM[#T1].docx"});
    w.failingStreams->setRule(failOn(Op::Write, "a-QM"));
    w.run("file.restoreFromName");
    QCOMPARE(w.store().readFileRecord(w.at("a-QM[#T1].docx")).value_or(""), "<文件>+旧");
    QCOMPARE(w.row("a-QM[#T1].docx").tags, "<文件>+旧");
    QVERIFY(w.askedTexts().last().contains(u"有 1 个对象未能写入"_s));
    QVERIFY(!w.askedTexts().last().contains(u"未在文件名中发现"_s));

    w.failingStreams->setRule({});
    w.failingFiles->setRule(failOn(Op::Rename, "a-QM", ErrorCode::AccessDenied));
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.run("file.stripNameTags");
    QVERIFY(fs::exists(w.at("a-QM[#T1].docx")));
    QVERIFY(w.rowOf("a-QM[#T1].docx") >= 0);
    QVERIFY(
        w.askedTexts().last().contains(QString::fromStdString(w.at("a-QM[#T1].docx").string())));
    QVERIFY(w.askedTexts().last().contains(u"没有权限访问该对象。"_s));
}

void ObjectDataNameTagsTest::replaceBelowNeedsACheckedTag() {
    ObjectDataWindow w;
    w.makeFile("plan.docx");
    w.checkTags({u"T"_s}, {});
    w.list();
    w.run("folder.setNameTagsBelow");
    QCOMPARE(w.askedTexts(), QStringList{u"请至少勾选一个标签"_s});
    QVERIFY(fs::exists(w.at("plan.docx")));
    auto* model = static_cast<QStandardItemModel*>(w.window().tagTree()->model());
    model->findItems(u"T"_s).front()->setCheckState(Qt::Checked);
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.run("folder.setNameTagsBelow");
    QTRY_VERIFY(fs::exists(w.at("plan-QM[#T].docx")));
    QCOMPARE(w.store().readFileRecord(w.at("plan-QM[#T].docx")).value_or(""), "<文件>+T");
}

static const bool registered = registerGuiTest<ObjectDataNameTagsTest>();

}  // namespace qm::test

#include "object_data_name_tags_test.moc"
