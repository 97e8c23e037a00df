// The search commands of the real main window on real trees: the four tag-search variants, the
// search in an export file, the memo search, the result list's rows and double-click, the stop
// button, and the command-line search mode.
#include <utime.h>
#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/store/memo.h"
#include "core/store/tag_store.h"
#include "gui/shell/control_names.h"
#include "gui/shell/job_runner.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/wait_window.h"
#include "gui/views/folder_tree.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/tab_control.h"
#include "gui_test_support.h"
#include "object_data_window.h"
#include "search_test_tree.h"
#include "support/refusing_reader.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

QStringList shownNames(MainWindow& window) {
    QStringList names;
    const ObjectRowModel* model = window.searchResults()->results();
    for (int row = 0; row < model->count(); ++row) {
        names << QString::fromStdString(model->rowAt(row).name);
    }
    return names;
}

void click(MainWindow& window, const QString& name) {
    window.findChild<QAbstractButton*>(name)->click();
}

}  // namespace

class SearchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tagSearchVariants_data();
    void tagSearchVariants();
    void refusalsBeforeSearching_data();
    void refusalsBeforeSearching();
    void exportFileSearch();
    void memoSearch();
    void rowsAndDoubleClick();
    void secondSearchIsRefusedWhileOneRuns();
    void commandLineModeShowsResults();
    void listingEndingAfterSearchLeavesTheResults();
    void unreadableFoldersAreNamedAfterASearch_data();
    void unreadableFoldersAreNamedAfterASearch();
};

void SearchTest::tagSearchVariants_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("included");
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<bool>("folders");
    QTest::addColumn<QList<MessageAnswer>>("answers");
    QTest::addColumn<QStringList>("rows");
    const QList<MessageAnswer> none;
    const QList<MessageAnswer> listAll{MessageAnswer::Ok};
    QTest::newRow("A") << ui::kCurrentPathRadio << QStringList{u"合同"_s, u"2023"_s}
                       << QStringList{} << false << none
                       << QStringList{u"草稿.doc"_s, u"合同a.txt"_s};
    QTest::newRow("A excluded") << ui::kCurrentPathRadio << QStringList{u"合同"_s}
                                << QStringList{u"草稿"_s} << false << none
                                << QStringList{u"合同a.txt"_s, u"合同b.txt"_s};
    QTest::newRow("A folders") << ui::kCurrentPathRadio << QStringList{u"合同"_s}
                               << QStringList{u"2023"_s, u"草稿"_s} << true << none
                               << QStringList{u"合同b.txt"_s, u"子夹"_s};
    QTest::newRow("B") << ui::kCurrentPathRadio << QStringList{} << QStringList{u"草稿"_s} << false
                       << listAll
                       << QStringList{u"草稿.doc"_s, u"合同a.txt"_s, u"合同b.txt"_s, u"其他.txt"_s};
    QTest::newRow("C") << ui::kDefaultPathRadio << QStringList{u"合同"_s, u"2023"_s}
                       << QStringList{} << false << none
                       << QStringList{u"草稿.doc"_s, u"合同a.txt"_s};
    QTest::newRow("D") << ui::kDefaultPathRadio << QStringList{} << QStringList{} << true << listAll
                       << QStringList{u"草稿.doc"_s, u"合同a.txt"_s, u"合同b.txt"_s, u"其他.txt"_s,
                                      u"子夹"_s};
}

void SearchTest::tagSearchVariants() {
    QFETCH(QString, radio);
    QFETCH(QStringList, included);
    QFETCH(QStringList, excluded);
    QFETCH(bool, folders);
    QFETCH(QList<MessageAnswer>, answers);
    QFETCH(QStringList, rows);
    SearchTree tree;
    WindowFixture fixture;
    fixture.writeConfig("[杂项]\r\n默认搜索路径=" + tree.root().string() + "\r\n");
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    QStandardItemModel tags;
    tree.checkTags(window, tags, included, excluded);
    QVERIFY(waitForListing(browser, [&] {
        QVERIFY(window.folderTree()->selectPath(QString::fromStdString(tree.root().string())));
    }));
    window.findChild<QAbstractButton*>(radio)->setChecked(true);
    window.findChild<QAbstractButton*>(ui::kFoldersCheck)->setChecked(folders);
    for (MessageAnswer answer : answers) {
        fixture.dialogs.queueAnswer(answer);
    }
    click(window, ui::kSearchButton);
    QVERIFY(window.waitWindow().isOpen());
    QTRY_VERIFY(!window.jobs().isBusy());
    QCOMPARE(shownNames(window), rows);
    QCOMPARE(window.fileTabs()->currentIndex(), 1);
    QCOMPARE(window.status()->partText(2), u"找到了 %1 个文件和目录"_s.arg(rows.size()));
    QCOMPARE(fixture.dialogs.asked().size(), answers.size());
}

void SearchTest::refusalsBeforeSearching_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("files");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("included");
    QTest::addColumn<QString>("message");
    QTest::newRow("neither kind") << ui::kCurrentPathRadio << false << u"root"_s
                                  << QStringList{u"合同"_s}
                                  << u"既不搜索文件，也不搜索文件夹，你到底想干啥？^_^"_s;
    QTest::newRow("my computer") << ui::kCurrentPathRadio << true << ui::kMyComputer
                                 << QStringList{u"合同"_s} << u"暂不支持，请重选搜索范围！"_s;
    QTest::newRow("no default paths")
        << ui::kDefaultPathRadio << true << u"root"_s << QStringList{u"合同"_s}
        << u"尚未指定默认搜索路径，请到设置面板中指定"_s;
}

void SearchTest::refusalsBeforeSearching() {
    QFETCH(QString, radio);
    QFETCH(bool, files);
    QFETCH(QString, folder);
    QFETCH(QStringList, included);
    QFETCH(QString, message);
    SearchTree tree;
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    QStandardItemModel tags;
    tree.checkTags(window, tags, included, {});
    QVERIFY(window.folderTree()->selectPath(
        folder == u"root"_s ? QString::fromStdString(tree.root().string()) : folder));
    window.findChild<QAbstractButton*>(radio)->setChecked(true);
    window.findChild<QAbstractButton*>(ui::kFilesCheck)->setChecked(files);
    click(window, ui::kSearchButton);
    QVERIFY(!window.jobs().isBusy());
    QCOMPARE(fixture.dialogs.asked().size(), 1);
    QCOMPARE(fixture.dialogs.asked().front().text, message);
}

// An export of the tree written by the folder menu, then searched with the checked tags.
void SearchTest::exportFileSearch() {
    SearchTree tree;
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    QStandardItemModel tags;
    tree.checkTags(window, tags, {u"2023"_s}, {u"草稿"_s});
    QVERIFY(waitForListing(browser, [&] {
        QVERIFY(window.folderTree()->selectPath(QString::fromStdString(tree.root().string())));
    }));
    window.menus().entry(u"folder.export"_s)->trigger();
    QTRY_VERIFY(!window.jobs().isBusy());
    QCOMPARE(fixture.dialogs.asked().last().text,
             u"标签和备注信息导出完毕！\r\n请查看本程序运行目录下的导出文件"_s);
    QCOMPARE(fixture.dialogs.asked().last().milliseconds, 5000);
    fixture.dialogs.clearAsked();

    window.findChild<QAbstractButton*>(ui::kExportFileRadio)->setChecked(true);
    fixture.dialogs.queueAnswer(MessageAnswer::Ok);  // the results may be stale
    fixture.dialogs.queueAnswer(MessageAnswer::Ok);  // the newest export file
    click(window, ui::kSearchButton);
    QTRY_VERIFY(!window.jobs().isBusy());
    QCOMPARE(shownNames(window), QStringList{u"合同a.txt"_s});
    QVERIFY(window.searchResults()->results()->rowAt(0).tags.starts_with("文件Tag:"));
    QCOMPARE(fixture.dialogs.asked().size(), 2);
    QCOMPARE(fixture.dialogs.asked()[0].title, u"请确认："_s);
    QVERIFY(fixture.dialogs.asked()[1].text.startsWith(u"名为<"_s));

    // Declining the newest file offers the file dialog; cancelling it leaves the list as it was.
    fixture.dialogs.clearAsked();
    fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    fixture.dialogs.queueAnswer(MessageAnswer::Cancel);
    click(window, ui::kSearchButton);
    QVERIFY(!window.jobs().isBusy());
    QCOMPARE(fixture.dialogs.asked().last().kind, ScriptedDialogs::Kind::OpenFile);
    QCOMPARE(shownNames(window), QStringList{u"合同a.txt"_s});
}

void SearchTest::memoSearch() {
    SearchTree tree;
    tree.writeMemo("其他.txt", "会议记录 第三季度");
    tree.writeMemo("子夹/草稿.doc", "第三季度预算");
    tree.writeMemo("子夹", "季度");
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    QVERIFY(waitForListing(browser, [&] {
        QVERIFY(window.folderTree()->selectPath(QString::fromStdString(tree.root().string())));
    }));
    window.findChild<QLineEdit*>(ui::kMemoSearchEdit)->setText(u"第三季度"_s);
    click(window, ui::kSearchInPathButton);
    QTRY_VERIFY(!window.jobs().isBusy());
    QCOMPARE(shownNames(window), (QStringList{u"草稿.doc"_s, u"其他.txt"_s}));
    QCOMPARE(window.status()->partText(2), u"找到了 2 个文件和文件夹"_s);
    QVERIFY(window.searchResults()->results()->rowAt(0).tags.empty());
}

void SearchTest::rowsAndDoubleClick() {
    SearchTree tree;
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    QStandardItemModel tags;
    tree.checkTags(window, tags, {u"合同"_s}, {u"2023"_s});
    QVERIFY(waitForListing(browser, [&] {
        QVERIFY(window.folderTree()->selectPath(QString::fromStdString(tree.root().string())));
    }));
    window.findChild<QAbstractButton*>(ui::kFoldersCheck)->setChecked(true);
    click(window, ui::kSearchButton);
    QTRY_VERIFY(!window.jobs().isBusy());
    ResultListView* list = window.searchResults();
    QCOMPARE(list->rowCount(), 2);
    const QAbstractItemModel* model = list->model();
    const QString root = QString::fromStdString(tree.root().string());
    const QStringList file{u"合同b.txt"_s, root + u"/"_s, u".txt"_s, u"<文件>+合同"_s};
    for (int column = 0; column < file.size(); ++column) {
        QCOMPARE(model->index(0, column).data().toString(), file[column]);
    }
    QCOMPARE(model->index(1, 1).data().toString(), root + u"/子夹"_s);
    QCOMPARE(model->index(1, 2).data().toString(), u"文件夹"_s);
    QCOMPARE(model->index(1, 0).data(ReportList::kRowValueRole).toInt(), 10);
    QVERIFY(model->index(0, 0).data(ReportList::kRowMarkRole).toBool());
    QVERIFY(!model->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"_s)
                .match(model->index(0, 4).data().toString())
                .hasMatch());
    QStringList opened;
    list->setOpener([&opened](const QString& path) { opened << path; });
    list->openRow(0);
    list->openRow(1);
    QCOMPARE(opened, (QStringList{root + u"/合同b.txt"_s, root + u"/子夹"_s}));
}

// While a search runs its button is disabled, and a second start is refused.
void SearchTest::secondSearchIsRefusedWhileOneRuns() {
    SearchTree tree;
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    QStandardItemModel tags;
    tree.checkTags(window, tags, {u"合同"_s}, {});
    QVERIFY(waitForListing(browser, [&] {
        QVERIFY(window.folderTree()->selectPath(QString::fromStdString(tree.root().string())));
    }));
    auto* button = window.findChild<QPushButton*>(ui::kSearchButton);
    button->click();
    QVERIFY(window.jobs().isBusy());
    QVERIFY(!button->isEnabled());
    QVERIFY(
        !window.jobs().start(JobKind::Walk, {}, [](JobContext&) -> Result<void> { return {}; }));
    QTRY_VERIFY(!window.jobs().isBusy());
    QVERIFY(button->isEnabled());
}

void SearchTest::commandLineModeShowsResults() {
    SearchTree tree;
    WindowFixture fixture({"/f", tree.root().string(), "合同", "2023"});
    MainWindow& window = fixture.build();
    window.startUp();
    QTRY_VERIFY(!window.jobs().isBusy());
    // Rows in the order found (not sorted); the folder became the current folder.
    QStringList names = shownNames(window);
    names.sort();
    QCOMPARE(names, (QStringList{u"合同a.txt"_s, u"草稿.doc"_s}));
    QCOMPARE(window.fileTabs()->currentIndex(), 1);
    QCOMPARE(window.status()->partText(2), u"找到了 2 个文件和目录"_s);
    QCOMPARE(QDir(window.folderTree()->currentPath()).absolutePath(),
             QDir(QString::fromStdString(tree.root().string())).absolutePath());
    QVERIFY(fixture.dialogs.asked().isEmpty());
}

// A folder listing that ends after a search has shown its results leaves them in front: the tab,
// the rows and the status stay the search's until the user goes back to the file list.
void SearchTest::listingEndingAfterSearchLeavesTheResults() {
    SearchTree tree;
    ObjectDataWindow fixture(tree.root());
    MainWindow& window = fixture.window();
    BrowserController& browser = fixture.application().browser();
    QStandardItemModel tags;
    tree.checkTags(window, tags, {u"合同"_s, u"2023"_s}, {});
    QVERIFY(waitForListing(browser,
                           [&] { browser.goTo(QString::fromStdString(tree.root().string())); }));

    // The next listing of the folder waits in its worker until the search is done.
    const std::filesystem::path held = tree.root() / "descript.ion";
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto reached = std::make_shared<std::atomic<bool>>(false);
    fixture.failingFiles->setRule(
        [=](Op op, const std::filesystem::path& path, std::string_view) -> std::optional<Error> {
            if (op == Op::Read && path == held && !release->load()) {
                reached->store(true);
                while (!release->load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            return std::nullopt;
        });
    QSignalSpy listed(&browser, &BrowserController::folderListed);
    browser.refresh();
    QTRY_VERIFY(reached->load());
    window.findChild<QAbstractButton*>(ui::kCurrentPathRadio)->setChecked(true);
    click(window, ui::kSearchButton);
    QTRY_VERIFY(!window.jobs().isBusy());
    QCOMPARE(window.fileTabs()->currentIndex(), 1);
    const QString searchStatus = window.status()->partText(2);

    release->store(true);
    QTRY_VERIFY(listed.count() > 0);
    QCOMPARE(window.fileTabs()->currentIndex(), 1);
    QCOMPARE(shownNames(window), (QStringList{u"草稿.doc"_s, u"合同a.txt"_s}));
    QCOMPARE(window.status()->partText(2), searchStatus);

    QVERIFY(waitForListing(browser, [&] { window.fileTabs()->setCurrentIndex(0); }));
    QVERIFY(fixture.rowOf("合同b.txt") >= 0);
}

// The command-line modes and the window's own tag search name the folders they could not read,
// in one error box after the rows are listed; the rows of the readable folders stay.
void SearchTest::unreadableFoldersAreNamedAfterASearch_data() {
    // The command line; empty: the window's tag search of the folder; "memo": its memo search.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refused");  // below the tree's root
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("/f") << QStringList{u"/f"_s, u"合同"_s} << u"子夹"_s
                        << QStringList{u"合同a.txt"_s, u"合同b.txt"_s};
    QTest::newRow("/m") << QStringList{u"/m"_s, u"备注"_s} << u"子夹"_s
                        << QStringList{u"其他.txt"_s};
    QTest::newRow("/c") << QStringList{u"/c"_s, u"合同"_s} << QString() << QStringList{};
    QTest::newRow("window") << QStringList{} << u"子夹"_s
                            << QStringList{u"合同a.txt"_s, u"合同b.txt"_s};
    QTest::newRow("window memos") << QStringList{u"memo"_s} << u"子夹"_s
                                  << QStringList{u"其他.txt"_s};
}

void SearchTest::unreadableFoldersAreNamedAfterASearch() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, refused);
    QFETCH(QStringList, rows);
    SearchTree tree;
    tree.writeMemo("其他.txt", "备注");
    tree.writeMemo("子夹/草稿.doc", "备注");
    const std::string root = tree.root().string();
    const std::string refusedPath =
        refused.isEmpty() ? root : (tree.root() / refused.toStdString()).string();
    RefusingReader reader(refusedPath);
    const bool inWindow = arguments.size() < 2;
    std::vector<std::string> commandLine;
    if (!inWindow) {
        commandLine = {arguments[0].toStdString(), root, arguments[1].toStdString()};
    }
    WindowFixture fixture(commandLine);
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    window.state().folderReader = &reader;
    QStandardItemModel tags;
    if (inWindow) {
        tree.checkTags(window, tags, {u"合同"_s}, {});
        QVERIFY(waitForListing(browser, [&] {
            QVERIFY(window.folderTree()->selectPath(QString::fromStdString(root)));
        }));
        window.findChild<QAbstractButton*>(ui::kCurrentPathRadio)->setChecked(true);
        window.findChild<QAbstractButton*>(ui::kFoldersCheck)->setChecked(false);
        if (arguments.isEmpty()) {
            click(window, ui::kSearchButton);
        } else {
            window.findChild<QLineEdit*>(ui::kMemoSearchEdit)->setText(u"备注"_s);
            click(window, ui::kSearchInPathButton);
        }
    } else {
        window.startUp();
    }
    QTRY_VERIFY(!window.jobs().isBusy());
    QTRY_VERIFY(!fixture.dialogs.asked().isEmpty());
    QStringList names = shownNames(window);
    names.sort();
    QCOMPARE(names, rows);
    const auto& asked = fixture.dialogs.asked().back();
    QCOMPARE(asked.icon, MessageIcon::Error);
    QVERIFY2(asked.text.startsWith(u"有 1 个文件夹无法读取"_s), qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QString::fromStdString(refusedPath)), qPrintable(asked.text));
}

}  // namespace qm::test

static const bool registered = qm::test::registerGuiTest<qm::test::SearchTest>();
#include "search_test.moc"
