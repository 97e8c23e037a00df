// Taking tags away from the real main window on real folders: every tag of the selected files
// and folders (with the question, the marks that memos and attachments keep, the mixed
// selection), and one tag of the current object from the current tags box in both lists (exact
// matching, the reserved kind marker, the single-object rules); writes the volume refuses keep
// their old rows and are reported.
#include <QTest>

#include "core/store/attachments.h"
#include "core/store/store_names.h"
#include "tagging_fixture.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

using Kind = ScriptedDialogs::Kind;

// Selects the line of the current tags box with this text.
void pickTag(TaggingWindow& w, const QString& text) {
    QListWidget* box = w.window->currentTags();
    const auto found = box->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    box->setCurrentItem(found.front());
}

}  // namespace

class TaggingRemoveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void removeAllAsksThenKeepsMarksOfMemosAndAttachments();
    void removeAllInSearchResultsLooksAtMemosOnly();
    void removeAllOfFoldersAndTheMixedSelection();
    void removeOneTagOfAFile();
    void removeOneTagInSearchResults();
    void removeOneTagOfTheListedFolder();
    void refusedDeletionKeepsTheOldRow();
    void refusedWriteOfOneTagKeepsTheOldTags();
};

void TaggingRemoveTest::removeAllAsksThenKeepsMarksOfMemosAndAttachments() {
    TaggingWindow w;
    w.file("a.txt", "<文件>+甲");
    w.file("b.txt", "<文件>+乙");
    w.file("c.txt", "<文件>+丙");
    QVERIFY(w.memos().writeMemo(w.root / "a.txt", "备注"));
    QVERIFY(AttachmentStore(w.streams(), w.files()).addBytes(w.root / "b.txt", "附件.txt", "x"));
    w.list();
    w.selectFiles({u"a.txt"_s, u"b.txt"_s, u"c.txt"_s});
    w.dialogs.queueAnswer(MessageAnswer::Cancel);
    w.trigger("file.removeTags");
    QCOMPARE(w.record("a.txt"), "<文件>+甲");
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.trigger("file.removeTags");
    const auto& asked = w.dialogs.asked();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1].text, u"确定要删除这（些）文件的流标签？"_s);
    QCOMPARE(asked[1].buttons, MessageButtons::OkCancel);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        QCOMPARE(w.record(name), "");
        QCOMPARE(w.fileCell(QString::fromUtf8(name), 3), QString());
        QVERIFY(w.mirror().find(std::string("\"") + name + "\"") == std::string::npos);
    }
    QVERIFY(!w.streams().size(w.root / "c.txt", store::kTagStream).has_value());
    QVERIFY(w.fileMarked(u"a.txt"_s));  // a memo
    QVERIFY(w.fileMarked(u"b.txt"_s));  // an attachment
    QVERIFY(!w.fileMarked(u"c.txt"_s));
    QVERIFY(w.currentTags().isEmpty());
}

void TaggingRemoveTest::removeAllInSearchResultsLooksAtMemosOnly() {
    TaggingWindow w;
    w.file("a.txt", "<文件>+甲");
    w.file("子/b.txt", "<文件>+乙");
    QVERIFY(w.memos().writeMemo(w.root / "a.txt", "备注"));
    QVERIFY(AttachmentStore(w.streams(), w.files()).addBytes(w.root / "子/b.txt", "附.txt", "x"));
    w.showResults({"a.txt", "子/b.txt"});
    w.selectResults({u"a.txt"_s, u"b.txt"_s});
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.trigger("file.removeTags");
    QCOMPARE(w.record("a.txt"), "");
    QCOMPARE(w.record("子/b.txt"), "");
    QCOMPARE(w.resultTags(u"b.txt"_s), QString());
    QVERIFY(w.resultMarked(u"a.txt"_s));
    QVERIFY(!w.resultMarked(u"b.txt"_s));
    QVERIFY(w.mirror("子").find("\"b.txt\"") == std::string::npos);
}

void TaggingRemoveTest::removeAllOfFoldersAndTheMixedSelection() {
    TaggingWindow w;
    w.folder("一", "<目录>+甲");
    w.folder("二", "<目录>+乙");
    w.file("x.txt", "<文件>+丙");
    QVERIFY(w.memos().writeMemo(w.root / "一", "夹备注"));
    w.list();
    w.selectFiles({u"x.txt"_s, u"一"_s});
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.trigger("file.removeTags");
    const auto& refused = w.dialogs.asked().last();
    QCOMPARE(refused.kind, Kind::TimedMessage);
    QCOMPARE(refused.text, u"文件和文件夹暂时无法混合选择"_s);
    QCOMPARE(refused.milliseconds, 2000);
    QCOMPARE(w.record("x.txt"), "<文件>+丙");
    QCOMPARE(w.record("一"), "<目录>+甲");

    w.selectFiles({u"一"_s, u"二"_s});
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.trigger("file.removeTags");
    QCOMPARE(w.record("一"), "");
    QCOMPARE(w.record("二"), "");
    QVERIFY(!w.fileMarked(u"一"_s));  // a folder loses its mark whatever memo it has
    QVERIFY(!w.fileMarked(u"二"_s));
    QVERIFY(w.mirror().find("\"一\"") == std::string::npos);
    QCOMPARE(w.record("x.txt"), "<文件>+丙");
}

void TaggingRemoveTest::removeOneTagOfAFile() {
    TaggingWindow w;
    w.file("a.txt", "<文件>+ab+abc+AB+ab+");
    w.file("b.txt", "<文件>+丙");
    w.list();
    w.selectFiles({u"a.txt"_s});
    QCOMPARE(w.currentTags(), (QStringList{u"<文件>"_s, u"ab"_s, u"abc"_s, u"AB"_s}));
    pickTag(w, u"ab"_s);
    w.trigger("currentTags.remove");
    QCOMPARE(w.record("a.txt"), "<文件>+abc+AB+");
    QCOMPARE(w.fileCell(u"a.txt"_s, 3), u"<文件>+abc+AB"_s);
    QVERIFY(w.mirrorHas("a.txt", "<文件>+abc+AB"));
    QCOMPARE(w.currentTags(), (QStringList{u"<文件>"_s, u"abc"_s, u"AB"_s}));

    pickTag(w, u"<文件>"_s);
    w.trigger("currentTags.remove");
    w.selectFiles({u"b.txt"_s, u"a.txt"_s});
    pickTag(w, u"abc"_s);
    w.trigger("currentTags.remove");
    QCOMPARE(w.texts(), (QStringList{u"该项目为系统保留标识，不能删除！"_s,
                                     u"该功能仅能针对单独文件进行操作！"_s}));
    QCOMPARE(w.record("a.txt"), "<文件>+abc+AB+");
    QCOMPARE(w.currentTags(), (QStringList{u"<文件>"_s, u"abc"_s, u"AB"_s}));

    // The last tag: a 0-byte stream, no mirror line, no mark, an empty box.
    w.selectFiles({u"b.txt"_s});
    pickTag(w, u"丙"_s);
    w.trigger("currentTags.remove");
    QCOMPARE(w.streams().size(w.root / "b.txt", store::kTagStream).value_or(99), 0u);
    QCOMPARE(w.fileCell(u"b.txt"_s, 3), QString());
    QVERIFY(!w.fileMarked(u"b.txt"_s));
    QVERIFY(w.mirror().find("\"b.txt\"") == std::string::npos);
    QVERIFY(w.currentTags().isEmpty());
}

void TaggingRemoveTest::removeOneTagInSearchResults() {
    TaggingWindow w;
    w.file("子/a.txt", "<文件>+甲+乙");
    w.file("b.txt", "<文件>+甲");
    w.folder("一", "<目录>+甲+乙+甲");
    w.folder("二", "<目录>+丙");
    w.showResults({"子/a.txt", "b.txt", "一", "二"});
    w.selectResults({u"b.txt"_s, u"a.txt"_s});
    pickTag(w, u"乙"_s);
    w.trigger("currentTags.remove");
    w.selectResults({u"二"_s, u"一"_s});
    pickTag(w, u"乙"_s);
    w.trigger("currentTags.remove");
    QCOMPARE(w.texts(), (QStringList{u"该功能仅针对单独文件进行操作！"_s,
                                     u"该功能仅针对单独文件夹进行操作！"_s}));
    w.selectResults({u"a.txt"_s});
    pickTag(w, u"乙"_s);
    w.trigger("currentTags.remove");
    QCOMPARE(w.record("子/a.txt"), "<文件>+甲");
    QCOMPARE(w.resultTags(u"a.txt"_s), u"<文件>+甲"_s);
    QVERIFY(w.mirrorHas("a.txt", "<文件>+甲", "子"));
    // A folder's record is written tidy, its mirror line goes to its parent's descript.ion.
    w.selectResults({u"一"_s});
    pickTag(w, u"乙"_s);
    w.trigger("currentTags.remove");
    QCOMPARE(w.record("一"), "<目录>+甲");
    QCOMPARE(w.resultTags(u"一"_s), u"<目录>+甲"_s);
    QVERIFY(w.mirrorHas("一", "<目录>+甲"));
    QCOMPARE(w.currentTags(), (QStringList{u"<目录>"_s, u"甲"_s}));
}

// Without a current row the box shows the listed folder's own tags; removing one writes the
// folder's own desktop.ini and its line in its parent's descript.ion.
void TaggingRemoveTest::removeOneTagOfTheListedFolder() {
    TaggingWindow w;
    w.folder("夹", "<目录>+甲+乙");
    w.file("夹/a.txt", "<文件>+丙");
    w.list("夹");
    QCOMPARE(w.fileList()->currentRow(), -1);
    QCOMPARE(w.currentTags(), (QStringList{u"<目录>"_s, u"甲"_s, u"乙"_s}));
    pickTag(w, u"甲"_s);
    w.trigger("currentTags.remove");
    QCOMPARE(w.record("夹"), "<目录>+乙");
    QVERIFY(w.mirrorHas("夹", "<目录>+乙"));
    QCOMPARE(w.record("夹/a.txt"), "<文件>+丙");
    QCOMPARE(w.currentTags(), (QStringList{u"<目录>"_s, u"乙"_s}));
}

void TaggingRemoveTest::refusedDeletionKeepsTheOldRow() {
    TaggingWindow w;
    w.file("a.txt", "<文件>+甲");
    w.file("b.txt", "<文件>+乙");
    w.list();
    w.failing->setRule(failOn(Op::Remove, "b.txt"));
    w.selectFiles({u"a.txt"_s, u"b.txt"_s});
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    w.trigger("file.removeTags");
    QCOMPARE(w.record("a.txt"), "");
    QCOMPARE(w.record("b.txt"), "<文件>+乙");
    QCOMPARE(w.fileCell(u"b.txt"_s, 3), u"<文件>+乙"_s);
    QVERIFY(w.fileMarked(u"b.txt"_s));
    const auto& report = w.dialogs.asked().last();
    QCOMPARE(report.title, u"错误"_s);
    QVERIFY(report.text.contains(QString::fromStdString((w.root / "b.txt").string())));
    // The box shows what the current object still carries.
    QCOMPARE(w.currentTags(), (QStringList{u"<文件>"_s, u"乙"_s}));
}

void TaggingRemoveTest::refusedWriteOfOneTagKeepsTheOldTags() {
    TaggingWindow w;
    w.file("a.txt", "<文件>+甲+乙");
    w.list();
    w.failing->setRule(failOn(Op::Write, "a.txt"));
    w.selectFiles({u"a.txt"_s});
    pickTag(w, u"乙"_s);
    w.trigger("currentTags.remove");
    QCOMPARE(w.record("a.txt"), "<文件>+甲+乙");
    QCOMPARE(w.fileCell(u"a.txt"_s, 3), u"<文件>+甲+乙"_s);
    QCOMPARE(w.currentTags(), (QStringList{u"<文件>"_s, u"甲"_s, u"乙"_s}));
    QCOMPARE(w.dialogs.asked().last().title, u"错误"_s);
    QVERIFY(w.dialogs.asked().last().text.contains(u"a.txt"_s));
}

}  // namespace qm::test

static const bool registered = qm::test::registerGuiTest<qm::test::TaggingRemoveTest>();
#include "tagging_remove_test.moc"
