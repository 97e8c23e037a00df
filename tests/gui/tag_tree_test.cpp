// The tag tree area of the real main window: tags made from the menu and the keys, label edits
// and their refusals, deleting, the three check states with the checked-tags bar, the find, drag
// and drop, the tag count, and a dictionary that could not be opened. What the tree shows is
// compared with what a fresh open of the database file reads.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <tuple>

#include "core/dictionary/tag_record.h"
#include "gui/shell/control_names.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/status_bar.h"
#include "gui/tags/check_delegate.h"
#include "gui/tags/dictionary_startup.h"
#include "gui/tags/tag_drag.h"
#include "gui/tags/tag_find.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

using Kind = ScriptedDialogs::Kind;

// One tag per entry: its depth (0 top level) and text, in tree order.
using Outline = QList<QPair<int, QString>>;

void makeDictionary(const std::filesystem::path& home, const Outline& outline,
                    std::string_view password = {}) {
    auto io = makeSystemFileIo();
    TagDictionary dictionary(*io, dictionary::databasePath(home));
    QVERIFY(dictionary.open(""));
    std::vector<const TagNode*> path;
    for (const auto& [depth, text] : outline) {
        path.resize(static_cast<size_t>(depth));
        auto added = depth == 0 ? dictionary.addTopLevelTag(text.toStdString())
                                : dictionary.addChildTag(*path.back(), text.toStdString());
        QVERIFY(added);
        path.push_back(*added);
    }
    if (!password.empty()) {
        QVERIFY(dictionary.setPassword(password));
    }
}

// The outline a fresh open of the database file reads: what a restart would show.
Outline storedOutline(const std::filesystem::path& home) {
    auto io = makeSystemFileIo();
    TagDictionary dictionary(*io, dictionary::databasePath(home));
    Outline outline;
    if (!dictionary.open("")) {
        return outline;
    }
    for (const TagRecord& record : dictionary.tree().records()) {
        int depth = 0;
        for (const TagNode* node = dictionary.tree().nodeAt(record.id)->parent(); !node->isRoot();
             node = node->parent()) {
            ++depth;
        }
        outline.append({depth, QString::fromStdString(record.text)});
    }
    return outline;
}

// The main window over a program folder, with the dictionary installed and started.
class TagWindow {
public:
    explicit TagWindow(const Outline& outline = {}, const QString& password = {}) {
        if (!outline.isEmpty()) {
            makeDictionary(fixture.home(), outline, password.toStdString());
        }
        MainWindow& window = fixture.build();
        startup = &fixture.application().dictionary();
        if (!password.isEmpty()) {
            fixture.dialogs.queueInput(password);
        }
        window.startUp();
        window.show();
        tree()->expandAll();
    }

    MainWindow& window() { return fixture.window(); }
    QTreeView* tree() { return window().tagTree(); }
    TagTreeController& tags() { return *startup->tagTree(); }
    TagTreeModel& model() { return startup->treeModel(); }
    QString bar() { return window().findChild<QLabel*>(ui::kCheckedBar)->text(); }
    QString count() { return window().status()->partText(1); }
    Outline stored() { return storedOutline(fixture.home()); }

    // The index of the first tag with this text.
    QModelIndex item(const QString& text) {
        const auto found = model().tree().find(text.toStdString());
        for (const TagNode* node : found) {
            if (node->text() == text.toStdString()) {
                return model().indexOf(node);
            }
        }
        return {};
    }
    void select(const QString& text) { tree()->setCurrentIndex(item(text)); }
    void trigger(const char* id) { window().menus().entry(QLatin1String(id))->trigger(); }
    // The open label editor; null when no label is being edited.
    QLineEdit* editor() {
        for (QLineEdit* line : tree()->viewport()->findChildren<QLineEdit*>()) {
            if (line->isVisible()) {
                return line;
            }
        }
        return nullptr;
    }
    // Types into the open label editor and ends the edit with Enter.
    void type(const QString& text) {
        QTRY_VERIFY(editor() != nullptr);
        QSignalSpy committed(&model(), &TagTreeModel::textCommitted);
        QLineEdit* line = editor();
        line->setText(text);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(committed.size(), 1);
    }
    void clickBox(const QString& text) {
        const QRect box = CheckDelegate::boxRect(tree()->visualRect(item(text)));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, box.center());
    }
    int state(const QString& text) { return item(text).data(TagTreeModel::kCheckRole).toInt(); }

    WindowFixture fixture;
    DictionaryStartup* startup = nullptr;
};

const Outline kSample{{0, u"项目"_s}, {1, u"合同"_s}, {1, u"合同审批"_s}, {2, u"草稿"_s},
                      {0, u"财务"_s}, {1, u"发票"_s}, {0, u"其他"_s}};

}  // namespace

class TagTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menuAndKeysCreateTagsThatAreStored() {
        TagWindow w;
        w.trigger("tagTree.newTop");
        w.type(u"项目"_s);
        QTest::keyClick(w.tree(), Qt::Key_Return);  // a sibling of 项目
        w.type(u"财务"_s);
        w.select(u"项目"_s);
        w.trigger("tagTree.newChild");
        w.type(u"合同"_s);
        w.trigger("tagTree.newSibling");  // beside 合同, under 项目
        w.type(u"发票"_s);
        const Outline expected{{0, u"项目"_s}, {1, u"合同"_s}, {1, u"发票"_s}, {0, u"财务"_s}};
        QCOMPARE(w.stored(), expected);
        QCOMPARE(w.count(), u"当前共 4 个标签"_s);
        QVERIFY(w.tree()->isExpanded(w.item(u"项目"_s)));
    }

    void treeMenuEntriesAreBound() {
        TagWindow w;
        for (const char* id :
             {"tagTree.newTop", "tagTree.newSibling", "tagTree.newChild", "tagTree.delete",
              "tagTree.edit", "tagTree.clearChecks", "tagTree.clearAll"}) {
            QVERIFY2(w.window().menus().entry(QLatin1String(id))->isEnabled(), id);
        }
    }

    void editAndHotkeyRenameATag() {
        TagWindow w(kSample);
        w.select(u"发票"_s);
        QTest::keyClick(w.tree(), Qt::Key_F2);
        w.type(u"发票+收据"_s);  // "+" is allowed in the tree
        w.select(u"其他"_s);
        w.trigger("tagTree.edit");
        w.type(u"杂项"_s);
        Outline expected = kSample;
        expected[5].second = u"发票+收据"_s;
        expected[6].second = u"杂项"_s;
        QCOMPARE(w.stored(), expected);
    }

    void refusedTextsReopenTheEditorAndWriteNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("bracket") << u"合[同"_s << int(Kind::Message)
                                 << u" [ 和 ] 为软件保留字符，不能用于标签内容\r\n"
                                    u"此条标签不做记录，请更正标签内容"_s;
        QTest::newRow("closing bracket") << u"同]"_s << int(Kind::Message) << QString();
        QTest::newRow("empty") << QString() << int(Kind::TimedMessage) << u"标签内容不能为空！"_s;
    }

    void refusedTextsReopenTheEditorAndWriteNothing() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, message);
        TagWindow w(kSample);
        w.select(u"合同"_s);
        w.trigger("tagTree.edit");
        w.type(text);
        const auto& asked = w.fixture.dialogs.asked();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(int(asked.front().kind), kind);
        if (!message.isEmpty()) {
            QCOMPARE(asked.front().text, message);
        }
        if (kind == int(Kind::TimedMessage)) {
            QCOMPARE(asked.front().title, u"错误"_s);
            QCOMPARE(asked.front().icon, MessageIcon::Error);
            QCOMPARE(asked.front().milliseconds, 1000);
        }
        QCOMPARE(w.stored(), kSample);
        QTRY_VERIFY(w.editor() != nullptr);
        QCOMPARE(w.tree()->currentIndex(), w.item(u"合同"_s));
        w.type(u"合约"_s);  // the reopened editor takes a good text
        QCOMPARE(w.stored()[1].second, u"合约"_s);
    }

    void deleteAsksFromTheMenuButNotFromTheKey() {
        TagWindow w(kSample);
        w.select(u"合同审批"_s);
        w.fixture.dialogs.queueAnswer(MessageAnswer::Cancel);
        w.trigger("tagTree.delete");
        QCOMPARE(w.fixture.dialogs.asked().back().text,
                 u"确定要删除此标签？其下级标签将一并被删除！"_s);
        QCOMPARE(w.stored(), kSample);
        w.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
        w.trigger("tagTree.delete");  // 合同审批 with its child 草稿
        const Outline afterMenu{
            {0, u"项目"_s}, {1, u"合同"_s}, {0, u"财务"_s}, {1, u"发票"_s}, {0, u"其他"_s}};
        QCOMPARE(w.stored(), afterMenu);
        QCOMPARE(w.count(), u"当前共 5 个标签"_s);
        const qsizetype asked = w.fixture.dialogs.asked().size();
        w.select(u"财务"_s);
        QTest::keyClick(w.tree(), Qt::Key_Delete);
        QCOMPARE(w.fixture.dialogs.asked().size(), asked);
        const Outline afterKey{{0, u"项目"_s}, {1, u"合同"_s}, {0, u"其他"_s}};
        QCOMPARE(w.stored(), afterKey);
        QCOMPARE(w.count(), u"当前共 3 个标签"_s);
    }

    void clearAllTagsAsksFirst() {
        TagWindow w(kSample);
        w.fixture.dialogs.queueAnswer(MessageAnswer::Cancel);
        w.trigger("tagTree.clearAll");
        QCOMPARE(w.fixture.dialogs.asked().back().text,
                 u"确定要删除标签数据库中全部 7 个标签？这一操作无法撤销！"_s);
        QVERIFY(w.fixture.dialogs.asked().back().cancelByDefault);
        QCOMPARE(w.stored(), kSample);
        w.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
        w.trigger("tagTree.clearAll");
        QCOMPARE(w.stored(), Outline{});
        QCOMPARE(w.count(), u"当前共 0 个标签"_s);
    }

    void clicksCycleTheBoxesAndTheBarFollows() {
        TagWindow w(kSample);
        w.clickBox(u"合同审批"_s);
        w.clickBox(u"合同"_s);
        QCOMPARE(w.bar(), u"+合同审批+合同"_s);
        QCOMPARE(w.state(u"合同"_s), 1);
        w.clickBox(u"合同"_s);  // included → excluded: the entry moves to the end as "-"
        QCOMPARE(w.state(u"合同"_s), 2);
        w.clickBox(u"草稿"_s);
        QCOMPARE(w.bar(), u"+合同审批-合同+草稿"_s);
        w.clickBox(u"合同"_s);  // excluded → clear
        QCOMPARE(w.state(u"合同"_s), 0);
        QCOMPARE(w.bar(), u"+合同审批+草稿"_s);
        QCOMPARE(w.tags().includedTags(false), (QStringList{u"合同审批"_s, u"草稿"_s}));
        QCOMPARE(w.tags().includedTags(true), (QStringList{u"合同审批"_s, u"项目"_s, u"草稿"_s}));
        w.clickBox(u"发票"_s);
        w.clickBox(u"发票"_s);
        QCOMPARE(w.tags().excludedTags(), QStringList{u"发票"_s});
        w.window().findChild<QPushButton*>(ui::kClearChecksButton)->click();
        QCOMPARE(w.bar(), QString());
        QCOMPARE(w.tags().includedTags(false), QStringList{});
        QCOMPARE(w.state(u"合同审批"_s), 0);
        QCOMPARE(w.stored(), kSample);  // checks are never stored
    }

    // With no tag chosen every entry of the tree's menu either does its work (a new tag being
    // named, a question, the checks cleared) or says why nothing happened.
    void entriesWithNoTagChosenSayWhy_data() {
        QTest::addColumn<QString>("id");
        for (const char* id :
             {"tagTree.newTop", "tagTree.newSibling", "tagTree.newChild", "tagTree.delete",
              "tagTree.edit", "tagTree.clearChecks", "tagTree.clearAll", "tagTree.addQuickTag"}) {
            QTest::newRow(id) << QString::fromLatin1(id);
        }
    }

    void entriesWithNoTagChosenSayWhy() {
        QFETCH(QString, id);
        TagWindow w(kSample);
        QVERIFY(w.tags().checkTagByText(u"发票"_s));
        w.tree()->selectionModel()->clear();
        const qsizetype asked = w.fixture.dialogs.asked().size();
        w.trigger(qPrintable(id));
        const bool worked =
            w.editor() != nullptr || w.state(u"发票"_s) == 0 || w.stored() != kSample;
        QVERIFY2(w.fixture.dialogs.asked().size() > asked || worked,
                 qPrintable(id + u" did nothing and said nothing"_s));
    }

    void clearChecksMenuAndCheckByText() {
        TagWindow w(kSample);
        QVERIFY(w.tags().checkTagByText(u"发票"_s));
        QVERIFY(!w.tags().checkTagByText(u"发"_s));
        QCOMPARE(w.bar(), u"+发票"_s);
        w.trigger("tagTree.clearChecks");
        QCOMPARE(w.bar(), QString());
        QCOMPARE(w.state(u"发票"_s), 0);
    }

    void findFlashesAndChecksASingleMatch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("matches");
        QTest::addColumn<QString>("bar");
        QTest::newRow("one match") << u"发"_s << 1 << u"+发票"_s;
        QTest::newRow("two matches") << u"合同"_s << 2 << QString();
        QTest::newRow("none") << u"不存在"_s << 0 << QString();
    }

    void findFlashesAndChecksASingleMatch() {
        QFETCH(QString, text);
        QFETCH(int, matches);
        QFETCH(QString, bar);
        TagWindow w(kSample);
        QSignalSpy finished(&w.tags().find(), &TagFind::finished);
        QSignalSpy flashes(&w.model(), &QAbstractItemModel::dataChanged);
        w.window().findChild<QLineEdit*>(ui::kTagSearchEdit)->setText(text);
        w.window().findChild<QPushButton*>(ui::kTagSearchButton)->click();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(finished.front().front().toInt(), matches);
        QCOMPARE(w.bar(), bar);
        int marks = 0;
        for (const auto& change : flashes) {
            marks += change.at(2).value<QList<int>>().contains(TagTreeModel::kFlashRole) ? 1 : 0;
        }
        QCOMPARE(marks, matches * 2);  // each match marked once and unmarked once
        if (matches > 0) {
            // The matches were brought into view out of the collapsed tree.
            QVERIFY(w.tree()->isExpanded(w.item(matches == 1 ? u"财务"_s : u"项目"_s)));
            QVERIFY(!w.tree()->isExpanded(w.item(matches == 1 ? u"项目"_s : u"财务"_s)));
        }
    }

    void draggingWithTheMouseMovesAndRenumbers() {
        TagWindow w(kSample);
        QTreeView* tree = w.tree();
        w.select(u"合同审批"_s);
        // Drag the open branch 财务 to just before 项目: press, move past the drag distance,
        // release.
        const QRect from = tree->visualRect(w.item(u"财务"_s));
        const QRect to = tree->visualRect(w.item(u"项目"_s));
        const QPoint start(from.left() + 30, from.center().y());
        const QPoint before(to.left() + 20, to.top() + 2);
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(tree->viewport(), start + QPoint(0, -12));
        QTest::mouseMove(tree->viewport(), before);
        QVERIFY(w.tags().drag().isDragging());
        QCOMPARE(w.tags().drag().target().position, DropPosition::Before);
        QVERIFY(tree->viewport()->findChild<QWidget*>(u"标签拖放标记"_s)->isVisible());
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, before);
        QVERIFY(!w.tags().drag().isDragging());
        const Outline moved{{0, u"财务"_s},     {1, u"发票"_s}, {0, u"项目"_s}, {1, u"合同"_s},
                            {1, u"合同审批"_s}, {2, u"草稿"_s}, {0, u"其他"_s}};
        QCOMPARE(w.stored(), moved);
        QCOMPARE(tree->currentIndex(), w.item(u"财务"_s));  // the moved tag is selected
        // Expanded branches stay expanded through the renumbering.
        QVERIFY(tree->isExpanded(w.item(u"财务"_s)));
        QVERIFY(tree->isExpanded(w.item(u"合同审批"_s)));
    }

    void droppingOntoAndBetweenItems() {
        TagWindow w(kSample);
        w.tree()->collapse(w.item(u"财务"_s));
        // Onto: 其他 becomes the first child of 财务, which stays collapsed.
        QVERIFY(*w.model().moveTag(*w.model().node(w.item(u"其他"_s)),
                                   w.model().node(w.item(u"财务"_s)), DropPosition::Onto));
        QVERIFY(!w.tree()->isExpanded(w.item(u"财务"_s)));
        QVERIFY(w.tree()->isExpanded(w.item(u"合同审批"_s)));
        // Drops that move nothing write nothing.
        const Outline now = w.stored();
        const auto node = [&](const QString& text) { return w.model().node(w.item(text)); };
        const std::tuple<QString, QString, DropPosition> noMoves[] = {
            {u"项目"_s, u"草稿"_s, DropPosition::Onto},        // onto its own descendant
            {u"项目"_s, u"项目"_s, DropPosition::After},       // onto itself
            {u"合同"_s, u"合同审批"_s, DropPosition::Before},  // before its next sibling
            {u"合同审批"_s, u"合同"_s, DropPosition::After},   // after its previous sibling
        };
        for (const auto& [dragged, target, position] : noMoves) {
            QVERIFY(!*w.model().moveTag(*node(dragged), node(target), position));
        }
        QCOMPARE(w.stored(), now);
        const Outline expected{{0, u"项目"_s}, {1, u"合同"_s}, {1, u"合同审批"_s}, {2, u"草稿"_s},
                               {0, u"财务"_s}, {1, u"其他"_s}, {1, u"发票"_s}};
        QCOMPARE(now, expected);
    }

    void dropTargetFollowsThePointer() {
        TagWindow w(kSample);
        QTreeView* tree = w.tree();
        const QModelIndex item = w.item(u"合同"_s);
        const QRect row = tree->visualRect(item);
        const int right = tree->viewport()->width() - 2;
        QCOMPARE(dropTargetAt(*tree, {row.left() + 20, row.top() + 1}),
                 (DropTarget{item, DropPosition::Before}));
        QCOMPARE(dropTargetAt(*tree, {row.left() + 20, row.bottom() - 1}),
                 (DropTarget{item, DropPosition::After}));
        QCOMPARE(dropTargetAt(*tree, {right, row.center().y()}),
                 (DropTarget{item, DropPosition::Onto}));
        QCOMPARE(dropTargetAt(*tree, {5, -5}).position, DropPosition::Before);
        QCOMPARE(dropTargetAt(*tree, {5, tree->viewport()->height() + 5}),
                 (DropTarget{w.item(u"其他"_s), DropPosition::After}));
    }

    void droppingOutsideTheTreeCancels() {
        TagWindow w(kSample);
        QTreeView* tree = w.tree();
        const QRect from = tree->visualRect(w.item(u"合同"_s));
        const QPoint start(from.left() + 30, from.center().y());
        const QPoint outside(tree->viewport()->width() + 40, from.center().y());
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(tree->viewport(), start + QPoint(0, 12));
        QVERIFY(w.tags().drag().isDragging());
        QTest::mouseMove(tree->viewport(), outside);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, outside);
        QVERIFY(!w.tags().drag().isDragging());
        QCOMPARE(w.stored(), kSample);
    }

    void escapeCancelsADrag() {
        TagWindow w(kSample);
        QTreeView* tree = w.tree();
        const QRect from = tree->visualRect(w.item(u"其他"_s));
        const QPoint start(from.left() + 30, from.center().y());
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(tree->viewport(), start + QPoint(0, -40));
        QVERIFY(w.tags().drag().isDragging());
        QTest::keyClick(tree, Qt::Key_Escape);
        QVERIFY(!w.tags().drag().isDragging());
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, start + QPoint(0, -40));
        QCOMPARE(w.stored(), kSample);
    }

    void restartShowsTheSameTree() {
        Outline before;
        TagWindow first(kSample);
        first.select(u"财务"_s);
        first.trigger("tagTree.newChild");
        first.type(u"报销"_s);
        before = first.stored();
        TagWindow second(before);
        QCOMPARE(second.model().tree().records(), first.model().tree().records());
        QCOMPARE(second.count(), u"当前共 8 个标签"_s);
    }

    void unopenedDictionaryRefusesEdits() {
        TagWindow w(kSample, u"秘密"_s);  // the right password opens it
        QCOMPARE(w.count(), u"当前共 7 个标签"_s);
        QVERIFY(!w.tree()->viewport()->findChild<QLabel*>(u"标签_标签库未打开"_s)->isVisible());

        WindowFixture fixture;
        makeDictionary(fixture.home(), kSample, "秘密");
        MainWindow& window = fixture.build();
        DictionaryStartup& startup = fixture.application().dictionary();
        fixture.dialogs.queueInput(u"错误的密码"_s);
        window.startUp();
        window.show();
        QVERIFY(
            window.tagTree()->viewport()->findChild<QLabel*>(u"标签_标签库未打开"_s)->isVisible());
        fixture.dialogs.clearAsked();
        window.menus().entry(u"tagTree.newTop"_s)->trigger();
        QCOMPARE(fixture.dialogs.asked().size(), 1);  // refused with a message
        QCOMPARE(startup.treeModel().rowCount(), 0);
        QCOMPARE(window.status()->partText(1), lockedDictionaryText());
    }
};

namespace {
const bool registered = registerGuiTest<TagTreeTest>();
}

}  // namespace qm::test

#include "tag_tree_test.moc"
