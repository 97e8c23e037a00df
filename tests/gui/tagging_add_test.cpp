// Giving tags from the real main window on real folders: the checked tags by each of their
// triggers, a typed tag (and the dictionary it joins), quick tags and tag tree double-clicks,
// checking a quick tag in the tree; the refusals in their order, the row texts of the two
// lists, a write the volume refuses, and the bytes read back by quillmark-cli.
#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "core/settings/key_bindings.h"
#include "gui/settings/hotkeys.h"
#include "gui/settings/settings_setup.h"
#include "gui/shell/control_names.h"
#include "gui/views/quick_tag_list.h"
#include "support/cli_runner.h"
#include "support/test_volume.h"
#include "tagging_fixture.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

using Kind = ScriptedDialogs::Kind;

void click(TaggingWindow& w, const QString& name) {
    w.window->findChild<QAbstractButton*>(name)->click();
    w.settle();
}

}  // namespace

class TaggingAddTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void assignsCheckedTagsByEveryTrigger_data();
    void assignsCheckedTagsByEveryTrigger();
    void nameThatIsNotUtf8ReachesItsFile();
    void hotkeyActionsRunTheCommands();
    void assignRefusesInOrder();
    void searchResultsKeepRepeatsAndFoldersMirrorInTheirParent();
    void typedTagJoinsTheDictionary();
    void quickTagAndTreeDoubleClickAddOneTag();
    void quickTagIsCheckedWhereverTheTreeHoldsIt();
    void refusedWriteKeepsTheOldRowAndSaysWhy();
    void refusedWriteOfOneTagIsReportedByEverySource_data();
    void refusedWriteOfOneTagIsReportedByEverySource();
    void readsBackAsTheCliShows_data();
    void readsBackAsTheCliShows();
};

void TaggingAddTest::assignsCheckedTagsByEveryTrigger_data() {
    QTest::addColumn<QString>("trigger");
    QTest::newRow("button") << ui::kAssignButton;
    QTest::newRow("floating") << ui::kFloatAssignButton;
    QTest::newRow("menu") << u"file.assignChecked"_s;
}

void TaggingAddTest::assignsCheckedTagsByEveryTrigger() {
    QFETCH(QString, trigger);
    TaggingWindow w;
    w.file("a.txt");
    w.file("b.txt", "<文件>+丙");
    w.list();
    w.checkTag(u"乙"_s);  // with its parent 甲 (the add-parent-tags option is on)
    w.selectFiles({u"a.txt"_s, u"b.txt"_s});
    if (trigger.startsWith(u"file."_s)) {
        w.trigger(trigger.toLatin1().constData());
    } else {
        click(w, trigger);
    }
    QCOMPARE(w.record("a.txt"), "<文件>+乙+甲+");
    QCOMPARE(w.record("b.txt"), "<文件>+乙+甲+<文件>+丙");
    QCOMPARE(w.fileCell(u"a.txt"_s, 3), u"<文件>+乙+甲"_s);
    QCOMPARE(w.fileCell(u"b.txt"_s, 3), u"<文件>+乙+甲+丙"_s);
    QVERIFY(w.fileMarked(u"a.txt"_s));
    QVERIFY(w.mirrorHas("a.txt", "<文件>+乙+甲"));
    QVERIFY(w.mirrorHas("b.txt", "<文件>+乙+甲+丙"));
    // The box shows the object of the last selected row in row order.
    const bool bLast = w.fileRow(u"b.txt"_s) > w.fileRow(u"a.txt"_s);
    QCOMPARE(w.currentTags(), bLast ? (QStringList{u"<文件>"_s, u"乙"_s, u"甲"_s, u"丙"_s})
                                    : (QStringList{u"<文件>"_s, u"乙"_s, u"甲"_s}));
    // The tree's checks and the bar stay as they were.
    QCOMPARE(w.window->findChild<QLabel*>(ui::kCheckedBar)->text(), u"+乙"_s);
    QVERIFY(w.dialogs.asked().isEmpty());
}

// A name copied from a disk written elsewhere may hold bytes that are not UTF-8 (here GBK); the
// selection hands the row's own bytes to the store, so the tags reach that very file.
void TaggingAddTest::nameThatIsNotUtf8ReachesItsFile() {
    TaggingWindow w;
    const std::string name = "\xb0\xa1-gbk.txt";
    w.file(name);
    w.list();
    ObjectRowModel* rows = w.fileList()->rows();
    int row = 0;
    while (row < rows->rowCount() && rows->rowAt(row).name != name) {
        ++row;
    }
    QVERIFY(row < rows->rowCount());
    w.fileList()->selectionModel()->setCurrentIndex(
        rows->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w.checkTag(u"丙"_s);
    click(w, ui::kAssignButton);
    QCOMPARE(w.record(name), "<文件>+丙+");
    QCOMPARE(QString::fromStdString(rows->rowAt(row).tags), u"<文件>+丙"_s);
    QVERIFY(w.dialogs.asked().isEmpty());
    std::filesystem::remove(w.root / name);  // the temporary folder's clean-up reads names as UTF-8
}

// The configurable keys' actions reach the same commands as their buttons and menu entry.
void TaggingAddTest::hotkeyActionsRunTheCommands() {
    TaggingWindow w;
    w.file("a.txt");
    w.list();
    w.checkTag(u"丙"_s);
    w.selectFiles({u"a.txt"_s});
    Hotkeys& keys = w.application->settings().hotkeys();
    const auto action = [](std::string_view name) { return keys::actionIndex(name).value_or(-1); };
    QVERIFY(keys.run(action("将当前勾选标签添加给选定的文件或文件夹")));
    w.settle();
    QCOMPARE(w.record("a.txt"), "<文件>+丙+");
    w.dialogs.queueInput(u"乙"_s);
    QVERIFY(keys.run(action("手工为当前选定文件或文件夹添加标签")));
    w.settle();
    QCOMPARE(w.record("a.txt"), "<文件>+乙+<文件>+丙+");
    w.dialogs.queueAnswer(MessageAnswer::Ok);
    QVERIFY(keys.run(action("删除当前选定文件或文件夹的（流）标签")));
    w.settle();
    QCOMPARE(w.record("a.txt"), "");
    QCOMPARE(w.fileCell(u"a.txt"_s, 3), QString());
}

void TaggingAddTest::assignRefusesInOrder() {
    TaggingWindow w;
    w.file("a.txt", "<文件>+丙");
    w.folder("子夹");
    w.list();
    w.window->fileTabs()->setCurrentIndex(0);
    w.fileList()->setCurrentIndex(QModelIndex());
    w.fileList()->clearSelection();
    click(w, ui::kAssignButton);  // nothing selected comes first, even without a checked tag
    w.selectFiles({u"a.txt"_s, u"子夹"_s});
    click(w, ui::kAssignButton);  // no checked tag comes before the mixed selection
    w.checkTag(u"丙"_s);
    click(w, ui::kAssignButton);
    const auto& asked = w.dialogs.asked();
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked[0].text, u"请至少选中一个文件（夹）!"_s);
    QCOMPARE(asked[1].text, u"请至少勾选一个标签"_s);
    QCOMPARE(asked[0].kind, Kind::Message);
    QCOMPARE(asked[2].kind, Kind::TimedMessage);
    QCOMPARE(asked[2].title, u"错误"_s);
    QCOMPARE(asked[2].text, u"文件和文件夹暂时无法混合选择"_s);
    QCOMPARE(asked[2].icon, MessageIcon::Error);
    QCOMPARE(asked[2].milliseconds, 2000);
    QCOMPARE(w.record("a.txt"), "<文件>+丙");
    QCOMPARE(w.record("子夹"), "");
}

// In the search result list the checked tags come without their parents, a file row shows the
// stored record with its repeats, and a folder's mirror line goes to its parent's descript.ion.
void TaggingAddTest::searchResultsKeepRepeatsAndFoldersMirrorInTheirParent() {
    TaggingWindow w;
    w.file("b.txt", "<文件>+丙");
    w.folder("子夹", "<目录>+甲");
    w.file("子夹/c.txt", "<文件>+甲");
    w.showResults({"b.txt", "子夹", "子夹/c.txt"});
    w.checkTag(u"乙"_s);
    w.selectResults({u"b.txt"_s});
    w.trigger("file.assignChecked");
    QCOMPARE(w.record("b.txt"), "<文件>+乙+<文件>+丙");
    QCOMPARE(w.resultTags(u"b.txt"_s), u"<文件>+乙+<文件>+丙"_s);
    QVERIFY(w.mirrorHas("b.txt", "<文件>+乙+丙"));
    w.selectResults({u"子夹"_s});
    w.trigger("file.assignChecked");
    QCOMPARE(w.record("子夹"), "<目录>+乙+<目录>+甲");
    QCOMPARE(w.resultTags(u"子夹"_s), u"<目录>+乙+甲"_s);
    QVERIFY(w.mirrorHas("子夹", "<目录>+乙+甲"));
    QCOMPARE(w.currentTags(), (QStringList{u"<目录>"_s, u"乙"_s, u"甲"_s}));
    // A typed tag shows the tidy form in the same list.
    w.selectResults({u"c.txt"_s});
    w.dialogs.queueInput(u"甲"_s);
    w.trigger("file.addManual");
    QCOMPARE(w.record("子夹/c.txt"), "<文件>+甲+<文件>+甲");
    QCOMPARE(w.resultTags(u"c.txt"_s), u"<文件>+甲"_s);
    QVERIFY(w.mirrorHas("c.txt", "<文件>+甲", "子夹"));
    QCOMPARE(w.dialogs.asked().last().text,
             u"请输入您要为该文件所标记的标签:\r\n如为新标签，将自动为您在标签树中生成该标签"_s);
}

void TaggingAddTest::typedTagJoinsTheDictionary() {
    TaggingWindow w;
    w.file("a.txt", "<文件>+甲");
    w.folder("子夹");
    w.list();
    const TagOutline before = storedTags(w.home());
    w.selectFiles({u"a.txt"_s});
    w.dialogs.queueInput(u"新标签"_s);
    w.trigger("file.addManual");
    const auto& asked = w.dialogs.asked().first();
    QCOMPARE(asked.kind, Kind::Input);
    QCOMPARE(asked.title, u"输入标签："_s);
    QCOMPARE(asked.text,
             u"请输入您要为该文件所标记的标签,\r\n如为新标签，将自动为您在标签树中生成该标签"_s);
    QCOMPARE(w.record("a.txt"), "<文件>+新标签+<文件>+甲");
    QCOMPARE(w.fileCell(u"a.txt"_s, 3), u"<文件>+新标签+甲"_s);
    QVERIFY(w.mirrorHas("a.txt", "<文件>+新标签+甲"));
    const TagOutline withNew = before + TagOutline{{0, u"新标签"_s}};
    QCOMPARE(storedTags(w.home()), withNew);
    QVERIFY(w.tagItem(u"新标签"_s).isValid());

    // A tag the tree holds at any depth adds nothing to it; the floating "+" asks the same.
    w.dialogs.queueInput(u"乙"_s);
    click(w, ui::kFloatTagButton);
    QCOMPARE(w.record("a.txt"), "<文件>+乙+<文件>+新标签+<文件>+甲");
    QCOMPARE(storedTags(w.home()).size(), before.size() + 1);

    // "+" is refused, Cancel does nothing.
    w.dialogs.clearAsked();
    w.dialogs.queueInput(u"a+b"_s);
    w.trigger("file.addManual");
    w.dialogs.queueInput(std::nullopt);
    w.trigger("file.addManual");
    QCOMPARE(w.texts().mid(1, 1), QStringList{u"字符+为系统保留符号，标签内不得含有该字符"_s});
    QCOMPARE(w.record("a.txt"), "<文件>+乙+<文件>+新标签+<文件>+甲");

    // The new tag is in the dictionary before the mixed selection is refused.
    w.selectFiles({u"a.txt"_s, u"子夹"_s});
    w.dialogs.queueInput(u"孤"_s);
    w.trigger("file.addManual");
    QCOMPARE(storedTags(w.home()).last(), (QPair<int, QString>{0, u"孤"_s}));
    QCOMPARE(w.dialogs.asked().last().text, u"文件和文件夹暂时无法混合选择"_s);
    QCOMPARE(w.record("子夹"), "");
}

void TaggingAddTest::quickTagAndTreeDoubleClickAddOneTag() {
    TaggingWindow w;
    w.file("a.txt", "<文件>+甲");
    w.file("b.txt");
    w.list();
    w.selectFiles({u"a.txt"_s, u"b.txt"_s});
    QuickTagList* quick = w.window->quickTags();
    QListWidgetItem* item = quick->appendTag(u"丙"_s);
    quick->setCurrentItem(item);
    Q_EMIT quick->itemDoubleClicked(item);
    QCOMPARE(w.record("a.txt"), "<文件>+丙+<文件>+甲");
    QCOMPARE(w.record("b.txt"), "<文件>+丙+");
    QCOMPARE(w.fileCell(u"a.txt"_s, 3), u"<文件>+丙+甲"_s);
    const bool bLast = w.fileRow(u"b.txt"_s) > w.fileRow(u"a.txt"_s);
    QCOMPARE(w.currentTags(), bLast ? (QStringList{u"<文件>"_s, u"丙"_s})
                                    : (QStringList{u"<文件>"_s, u"丙"_s, u"甲"_s}));

    // The tree's double-click adds the tag alone, without its parent.
    QTreeView* tree = w.window->tagTree();
    const QModelIndex child = w.tagItem(u"乙"_s);
    tree->setCurrentIndex(child);
    Q_EMIT tree->doubleClicked(child);
    QCOMPARE(w.record("b.txt"), "<文件>+乙+<文件>+丙+");
    QCOMPARE(w.fileCell(u"b.txt"_s, 3), u"<文件>+乙+丙"_s);
    QVERIFY(w.mirrorHas("b.txt", "<文件>+乙+丙"));

    // In the search result list a quick tag keeps the stored repeats in the row.
    w.showResults({"a.txt"});
    w.selectResults({u"a.txt"_s});
    Q_EMIT quick->itemDoubleClicked(item);
    QCOMPARE(w.resultTags(u"a.txt"_s), u"<文件>+丙+<文件>+乙+<文件>+丙+<文件>+甲"_s);
    QVERIFY(w.mirrorHas("a.txt", "<文件>+丙+乙+甲"));
    QVERIFY(w.dialogs.asked().isEmpty());
}

void TaggingAddTest::quickTagIsCheckedWhereverTheTreeHoldsIt() {
    TaggingWindow w;
    QuickTagList* quick = w.window->quickTags();
    quick->setCurrentItem(quick->appendTag(u"丙"_s));
    w.trigger("quickTags.check");
    QAbstractItemModel* model = w.window->tagTree()->model();
    const QModelIndexList both = model->match(model->index(0, 0), Qt::DisplayRole, u"丙"_s, -1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(both.size(), 2);
    for (const QModelIndex& index : both) {
        QCOMPARE(index.data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Checked));
    }
    QCOMPARE(w.window->findChild<QLabel*>(ui::kCheckedBar)->text(), u"+丙"_s);
    QVERIFY(w.dialogs.asked().isEmpty());
    // Exact text only: a part of a tag's text is not found.
    quick->setCurrentItem(quick->appendTag(u"合"_s));
    w.trigger("quickTags.check");
    QCOMPARE(w.texts(), QStringList{u"在标签树中未找到该标签，请先在标签树中创建该标签"_s});
    QCOMPARE(w.tagItem(u"合同"_s).data(Qt::CheckStateRole).toInt(),
             static_cast<int>(Qt::Unchecked));
}

void TaggingAddTest::refusedWriteKeepsTheOldRowAndSaysWhy() {
    TaggingWindow w;
    w.file("a.txt");
    w.file("b.txt", "<文件>+甲");
    w.list();
    w.failing->setRule(failOn(Op::Write, "b.txt"));
    w.checkTag(u"丙"_s);
    w.selectFiles({u"a.txt"_s, u"b.txt"_s});
    click(w, ui::kAssignButton);
    QCOMPARE(w.record("a.txt"), "<文件>+丙+");
    QCOMPARE(w.record("b.txt"), "<文件>+甲");
    QCOMPARE(w.fileCell(u"b.txt"_s, 3), u"<文件>+甲"_s);
    QVERIFY(w.mirror().find("\"b.txt\"") == std::string::npos);
    const auto& report = w.dialogs.asked().last();
    QCOMPARE(report.title, u"错误"_s);
    QCOMPARE(report.icon, MessageIcon::Error);
    QVERIFY2(report.text.startsWith(u"有 1 个对象未能写入，它们保留原有数据："_s),
             qPrintable(report.text));
    QVERIFY(report.text.contains(QString::fromStdString((w.root / "b.txt").string())));
    QVERIFY(!report.text.contains(u"a.txt"_s));
    QCOMPARE(w.currentTags(), (QStringList{u"<文件>"_s, u"丙"_s}));
}

void TaggingAddTest::refusedWriteOfOneTagIsReportedByEverySource_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("typed") << u"typed"_s;
    QTest::newRow("quick tag") << u"quick"_s;
    QTest::newRow("tag tree") << u"tree"_s;
}

void TaggingAddTest::refusedWriteOfOneTagIsReportedByEverySource() {
    QFETCH(QString, source);
    TaggingWindow w;
    w.file("a.txt", "<文件>+甲");
    w.list();
    w.selectFiles({u"a.txt"_s});
    w.failing->setRule(failOn(Op::Write, "a.txt"));
    if (source == u"typed"_s) {
        w.dialogs.queueInput(u"丙"_s);
        w.trigger("file.addManual");
    } else if (source == u"quick"_s) {
        QListWidgetItem* item = w.window->quickTags()->appendTag(u"丙"_s);
        w.window->quickTags()->setCurrentItem(item);
        Q_EMIT w.window->quickTags()->itemDoubleClicked(item);
    } else {
        w.window->tagTree()->setCurrentIndex(w.tagItem(u"丙"_s));
        Q_EMIT w.window->tagTree()->doubleClicked(w.tagItem(u"丙"_s));
    }
    QCOMPARE(w.record("a.txt"), "<文件>+甲");
    QCOMPARE(w.fileCell(u"a.txt"_s, 3), u"<文件>+甲"_s);
    QCOMPARE(w.currentTags(), (QStringList{u"<文件>"_s, u"甲"_s}));
    const auto& report = w.dialogs.asked().last();
    QCOMPARE(report.title, u"错误"_s);
    QVERIFY(report.text.contains(QString::fromStdString((w.root / "a.txt").string())));
}

void TaggingAddTest::readsBackAsTheCliShows_data() {
    QTest::addColumn<int>("volume");
    QTest::newRow("ext4") << static_cast<int>(VolumeKind::Ext4);
    QTest::newRow("ntfs") << static_cast<int>(VolumeKind::NtfsXattr);
}

void TaggingAddTest::readsBackAsTheCliShows() {
    QFETCH(int, volume);
    std::unique_ptr<QTemporaryDir> data;
    if (static_cast<VolumeKind>(volume) != VolumeKind::Ext4) {
        std::string whyNot;
        const auto root = volumeRoot(static_cast<VolumeKind>(volume), &whyNot);
        if (!root) {
            QM_VOLUME_UNAVAILABLE(whyNot);
        }
        data = std::make_unique<QTemporaryDir>(QString::fromStdString(root->string()) +
                                               u"/taggingXXXXXX"_s);
    } else {
        data = std::make_unique<QTemporaryDir>();
    }
    TaggingWindow w(data->path().toStdString());
    w.file("合同 一.txt", "<文件>+丙");
    w.list();
    w.checkTag(u"乙"_s);
    w.selectFiles({u"合同 一.txt"_s});
    click(w, ui::kAssignButton);
    QCOMPARE(w.record("合同 一.txt"), "<文件>+乙+甲+<文件>+丙");
    const auto cli = builtCli();
    QVERIFY(cli);
    QTemporaryDir scratch;
    const std::string path = (w.root / "合同 一.txt").string();
    const CliRun run = runCli(*cli, w.home(), {"show", path}, scratch.path().toStdString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, path + "\t<文件>+乙+甲+丙\n");
    QCOMPARE(QString::fromStdString(run.out).trimmed().section(u'\t', 1),
             w.fileCell(u"合同 一.txt"_s, 3));
}

}  // namespace qm::test

static const bool registered = qm::test::registerGuiTest<qm::test::TaggingAddTest>();
#include "tagging_add_test.moc"
