// Tags whose record another program dropped, brought back from the folder's descript.ion in the
// real main window: the lost-record row mark, the file-list command for the selection, the folder
// command for everything below, and a refused write that keeps the row as it was.
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/store/mirror_file.h"
#include "gui/views/object_row_model.h"
#include "gui/widgets/report_list.h"
#include "gui_test_support.h"
#include "object_data_window.h"
#include "support/long_tree.h"
#include "support/temp_dir.h"
#include "watched_job.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

namespace fs = std::filesystem;

// A file whose record is gone while its mirror line still holds `tags`, as after an editor's
// save or a copy that dropped the extended attributes.
void loseRecord(ObjectDataWindow& w, const std::string& relative, const std::string& tags) {
    w.makeFile(relative);
    auto files = makeSystemFileIo();
    const fs::path object = w.at(relative);
    mustDo(updateMirrorLine(*files, object.parent_path(), object.filename().string(), tags));
}

std::string record(ObjectDataWindow& w, const std::string& relative) {
    return codepage::decode(w.stream(relative, "streamtag"));
}

}  // namespace

class ObjectDataRestoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lostRecordsGetTheirOwnMarkAndComeBack();
    void everyLostRecordBelowAFolderComesBack();
    void aRefusedWriteKeepsTheRowAndSaysWhy();
    void foldersThatCannotBeReadAreNamed();
    void linesEndingWithLfAloneComeBackOneEach();
    void aRecordTheUserClearedIsLeftAndSaidSo();
    void theRestoreBelowShowsItsCounts();
};

void ObjectDataRestoreTest::lostRecordsGetTheirOwnMarkAndComeBack() {
    ObjectDataWindow w;
    loseRecord(w, "lost.txt", "<文件>+甲+乙");
    w.makeFile("kept.txt");
    mustDo(w.store().writeFileRecord(w.at("kept.txt"), "<文件>+丙"));
    w.list();
    const ObjectRowModel* rows = w.window().fileList()->rows();
    const auto lostMark = [&](const std::string& name) {
        return rows->index(w.rowOf(name), 0).data(ReportList::kRowLostRole).toBool();
    };
    QVERIFY(lostMark("lost.txt"));
    QVERIFY(!lostMark("kept.txt"));

    w.run("file.restoreFromMirror");  // nothing selected
    QVERIFY(w.askedTexts().contains(u"请先选择至少一个文件！"_s));

    w.select({"lost.txt", "kept.txt"});
    w.run("file.restoreFromMirror");
    QCOMPARE(record(w, "lost.txt"), "<文件>+甲+乙");
    QCOMPARE(record(w, "kept.txt"), "<文件>+丙");  // its record was there: left alone
    QVERIFY(!lostMark("lost.txt"));
    QCOMPARE(w.row("lost.txt").tags, "<文件>+甲+乙");
    QVERIFY(w.row("lost.txt").marked);
    QVERIFY(w.askedTexts().last().startsWith(u"已从descript.ion恢复"_s));
}

void ObjectDataRestoreTest::everyLostRecordBelowAFolderComesBack() {
    ObjectDataWindow w;
    loseRecord(w, "a.txt", "<文件>+甲");
    loseRecord(w, "子/b.txt", "<文件>+乙");
    w.list();
    w.run("folder.restoreLostBelow");
    QCOMPARE(record(w, "a.txt"), "<文件>+甲");
    QCOMPARE(record(w, "子/b.txt"), "<文件>+乙");
    // The file list is listed again after the repair; wait for the row to be back.
    QTRY_VERIFY(w.rowOf("a.txt") >= 0 && !w.row("a.txt").recordLost);
    QCOMPARE(w.row("a.txt").tags, "<文件>+甲");
    QCOMPARE(w.askedTexts().last(), u"已从descript.ion恢复 2 个对象的流标签。"_s);
}

void ObjectDataRestoreTest::aRefusedWriteKeepsTheRowAndSaysWhy() {
    ObjectDataWindow w;
    loseRecord(w, "lost.txt", "<文件>+甲");
    w.list();
    w.failingStreams->setRule(failOn(Op::Write, "lost.txt"));
    w.select({"lost.txt"});
    w.run("file.restoreFromMirror");
    QCOMPARE(w.stream("lost.txt", "streamtag"), "<none>");
    QVERIFY(w.row("lost.txt").recordLost);
    QVERIFY(w.row("lost.txt").tags.empty());
    QVERIFY(w.askedTexts().last().contains(u"lost.txt"_s));
    QCOMPARE(w.dialogs.asked().last().icon, MessageIcon::Error);
}

void ObjectDataRestoreTest::foldersThatCannotBeReadAreNamed() {
    ObjectDataWindow w;
    loseRecord(w, "a.txt", "<文件>+甲");
    LongTree tree(w.at("deep"));
    w.list();
    w.run("folder.restoreLostBelow");
    QCOMPARE(record(w, "a.txt"), "<文件>+甲");
    QTRY_VERIFY(!w.dialogs.asked().isEmpty() &&
                w.dialogs.asked().last().icon == MessageIcon::Error);
    const QString over = QString::fromStdString(fs::path(tree.overFolder).filename().string());
    QVERIFY2(w.askedTexts().last().contains(over), qPrintable(w.askedTexts().last()));
}

// Another program wrote descript.ion with LF line ends (and mixed): each object gets its own
// line's record, and no record takes in the lines after it.
void ObjectDataRestoreTest::linesEndingWithLfAloneComeBackOneEach() {
    ObjectDataWindow w;
    w.makeFile("a.txt");
    w.makeFile("b.txt");
    w.makeFile("子/c.txt");
    w.makeFile("子/d.txt");
    writeBytes(w.at("descript.ion"),
               codepage::encode("\"a.txt\" [QMK标签]:<文件>+甲\n\"b.txt\" [QMK标签]:<文件>+乙\n"));
    writeBytes(
        w.at("子/descript.ion"),
        codepage::encode("\"c.txt\" [QMK标签]:<文件>+丙\r\n\"d.txt\" [QMK标签]:<文件>+丁\n"));
    w.list();
    QVERIFY(w.row("a.txt").recordLost);
    w.run("folder.restoreLostBelow");
    QCOMPARE(record(w, "a.txt"), "<文件>+甲");
    QCOMPARE(record(w, "b.txt"), "<文件>+乙");
    QCOMPARE(record(w, "子/c.txt"), "<文件>+丙");
    QCOMPARE(record(w, "子/d.txt"), "<文件>+丁");
    QCOMPARE(w.askedTexts().last(), u"已从descript.ion恢复 4 个对象的流标签。"_s);
}

// An empty record is the user's choice, not a loss: restoring it is refused and the message does
// not count it as restored.
void ObjectDataRestoreTest::aRecordTheUserClearedIsLeftAndSaidSo() {
    ObjectDataWindow w;
    loseRecord(w, "lost.txt", "<文件>+甲");
    loseRecord(w, "cleared.txt", "<文件>+乙");
    mustDo(w.streams().write(w.at("cleared.txt"), "streamtag", ""));
    w.list();
    w.select({"lost.txt", "cleared.txt"});
    w.run("file.restoreFromMirror");
    QTRY_COMPARE(record(w, "lost.txt"), "<文件>+甲");
    QCOMPARE(record(w, "cleared.txt"), "");
    QCOMPARE(
        w.askedTexts().last(),
        u"已从descript.ion恢复 1 个对象的流标签。另有 1 个对象的标签是被清除的（并非丢失），保持原样。"_s);
}

// Held at its first restore, the job shows the files its walk looked at, the folder it could not
// read as a failure and a folder below the one chosen; the refused restore counts as well.
void ObjectDataRestoreTest::theRestoreBelowShowsItsCounts() {
    ObjectDataWindow w;
    loseRecord(w, "a.txt", "<文件>+甲");
    loseRecord(w, "子/b.txt", "<文件>+乙");
    LongTree tree(w.at("deep"));
    auto gate = std::make_shared<WriteGate>();
    const FaultRule pause = gate->rule(0, {1});
    const std::string first = w.at("a.txt").string();
    const std::string refused = w.at("子/b.txt").string();
    w.failingStreams->setRule(
        [pause, first, refused](Op op, const fs::path& path,
                                std::string_view name) -> std::optional<Error> {
            if (op == Op::Write && path.string() == refused) {
                return Error{ErrorCode::AccessDenied, "refused by the test", path.string()};
            }
            return op == Op::Write && path.string() == first ? pause(op, path, name) : std::nullopt;
        });
    w.list();
    w.window().menus().entry(u"folder.restoreLostBelow"_s)->trigger();

    QTRY_COMPARE(gate->pausedAt(), 1);
    QTRY_VERIFY(shownCounts(w.window()).done >= 2);
    QCOMPARE(shownCounts(w.window()).failed, 1);
    const QString root = QString::fromStdString(w.root().string());
    const QString folderLine = w.window().waitWindow().window()->folderText();
    QVERIFY2(folderLine.startsWith(u"当前文件夹："_s + root), qPrintable(folderLine));
    gate->release(INT_MAX);
    QTRY_VERIFY(!w.window().jobs().isBusy());

    QCOMPARE(w.window().jobs().progress().snapshot().failed, 2u);
    QCOMPARE(record(w, "a.txt"), "<文件>+甲");
    QCOMPARE(w.stream("子/b.txt", "streamtag"), "<none>");
    QTRY_VERIFY(!w.dialogs.asked().isEmpty() &&
                w.dialogs.asked().last().icon == MessageIcon::Error);
    QVERIFY2(w.askedTexts().last().contains(u"b.txt"_s), qPrintable(w.askedTexts().last()));
}

static const bool registered = registerGuiTest<ObjectDataRestoreTest>();

}  // namespace qm::test

#include "object_data_restore_test.moc"
