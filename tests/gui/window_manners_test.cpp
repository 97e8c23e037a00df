// How the main window's own windows and lists behave for someone using them: windows opened at
// start-up belong to the main window, the preview leaves the keys with the list, the selection
// count is current, and a stopped search keeps the rows it found before.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <condition_variable>
#include <mutex>

#include "gui/browser/file_operations.h"
#include "gui/browser/preview_window.h"
#include "gui/dialogs/aux_windows.h"
#include "gui/dialogs/list_message_box.h"
#include "gui/search/unreadable_report.h"
#include "gui/shell/control_names.h"
#include "gui/shell/job_runner.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/wait_window.h"
#include "gui/views/folder_tree.h"
#include "gui/views/object_list_view.h"
#include "gui/views/result_list_view.h"
#include "gui_test_support.h"
#include "search_test_tree.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

// Reads folders from the disk once let go, so that a test can press stop while a search runs.
class HeldReader final : public DirectoryReader {
public:
    Result<void> list(const std::string& folder, DirectoryListing& listing) override {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        lock.unlock();
        return systemDirectoryReader().list(folder, listing);
    }
    bool entered() {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

QStringList resultNames(MainWindow& window) {
    QStringList names;
    const ObjectRowModel* rows = window.searchResults()->results();
    for (int row = 0; row < rows->count(); ++row) {
        names << QString::fromStdString(rows->rowAt(row).name);
    }
    return names;
}

void clickRow(QAbstractItemView* list, int row, Qt::KeyboardModifiers modifiers = {}) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

QWindow* ownerOf(const QWidget* window) {
    return window && window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
}

// The tree's folder listed, the tag 合同 checked and the search over the current folder chosen.
void prepareSearch(WindowFixture& fixture, SearchTree& tree, QStandardItemModel& tags) {
    MainWindow& window = fixture.window();
    BrowserController& browser = fixture.application().browser();
    tree.checkTags(window, tags, {u"合同"_s}, {});
    QVERIFY(waitForListing(browser, [&] {
        QVERIFY(window.folderTree()->selectPath(QString::fromStdString(tree.root().string())));
    }));
    window.findChild<QAbstractButton*>(ui::kCurrentPathRadio)->setChecked(true);
    window.findChild<QAbstractButton*>(ui::kFoldersCheck)->setChecked(false);
}

}  // namespace

class WindowMannersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpWindowsBelongToTheMainWindow();
    void previewFollowsTheRowAndLeavesTheKeys();
    void selectionCountIsCurrentInBothLists();
    void stoppedSearchKeepsTheOldRows();
    void searchShowsTheFolderItReads();
    void unreadableFoldersListFitsTheScreen();
};

// Opened while the main window is still hidden, the guide and the wait window of the command-line
// mode must still be owned by it, or the window manager puts the main window over them.
void WindowMannersTest::startUpWindowsBelongToTheMainWindow() {
    {
        WindowFixture fixture;
        MainWindow& window = fixture.build();
        window.startUp();
        auto* guide = window.findChild<FirstRunGuide*>();
        QVERIFY(guide && guide->isVisible());
        QVERIFY(window.windowHandle());
        QCOMPARE(ownerOf(guide), window.windowHandle());
    }
    SearchTree tree;
    WindowFixture fixture({"/f", tree.root().string(), "合同"});
    fixture.createDatabaseFile();
    MainWindow& window = fixture.build();
    window.startUp();
    QVERIFY(window.waitWindow().isOpen());
    QCOMPARE(ownerOf(window.waitWindow().window()), window.windowHandle());
    QTRY_VERIFY(!window.jobs().isBusy());
}

void WindowMannersTest::previewFollowsTheRowAndLeavesTheKeys() {
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.filePath(u"a.png"_s)));
    QVERIFY(picture.save(dir.filePath(u"b.png"_s)));
    QFile text(dir.filePath(u"c.txt"_s));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();
    WindowFixture fixture;
    fixture.createDatabaseFile();
    MainWindow& window = fixture.build();
    BrowserController& browser = fixture.application().browser();
    FileOperations* operations = &fixture.application().fileOperations();
    window.startUp();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(waitForListing(browser, [&] { browser.goTo(dir.path()); }));
    ObjectListView* list = window.fileList();
    list->setFocus();
    clickRow(list, list->rows()->rowForPath(dir.filePath(u"a.png"_s)));
    PreviewWindow* preview = operations->previewWindow();
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->file(), dir.filePath(u"a.png"_s));
    QVERIFY(preview->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(preview->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QCOMPARE(ownerOf(preview), window.windowHandle());
    QCOMPARE(QApplication::focusWidget(), list);
    // The arrow keys go on moving in the list, and the preview follows the current row.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->rows()->pathOf(list->currentRow()), dir.filePath(u"b.png"_s));
    QCOMPARE(preview->file(), dir.filePath(u"b.png"_s));
    QTest::keyClick(list, Qt::Key_Down);
    QTRY_VERIFY(!operations->previewWindow());
}

void WindowMannersTest::selectionCountIsCurrentInBothLists() {
    SearchTree tree;
    WindowFixture fixture;
    fixture.createDatabaseFile();
    MainWindow& window = fixture.build();
    window.show();
    QStandardItemModel tags;
    prepareSearch(fixture, tree, tags);
    const auto firstFile = [](QAbstractItemView* list) {
        const auto* rows = static_cast<const ObjectRowModel*>(list->model());
        int row = 0;
        while (rows->isFolderRow(row)) {
            ++row;
        }
        return row;
    };
    ObjectListView* files = window.fileList();
    clickRow(files, firstFile(files));
    QCOMPARE(window.status()->partText(2), u"选择了 1 个文件"_s);
    clickRow(files, firstFile(files) + 1, Qt::ControlModifier);
    QCOMPARE(window.status()->partText(2), u"选择了 2 个文件"_s);
    window.findChild<QPushButton*>(ui::kSearchButton)->click();
    QTRY_VERIFY(!window.jobs().isBusy());
    ResultListView* results = window.searchResults();
    QVERIFY(results->rowCount() >= 2);
    clickRow(results, 0);
    QCOMPARE(window.status()->partText(2), u"选择了 1 个文件"_s);
    clickRow(results, 1, Qt::ControlModifier);
    QCOMPARE(window.status()->partText(2), u"选择了 2 个文件"_s);
}

void WindowMannersTest::stoppedSearchKeepsTheOldRows() {
    SearchTree tree;
    WindowFixture fixture;
    fixture.createDatabaseFile();
    MainWindow& window = fixture.build();
    QStandardItemModel tags;
    prepareSearch(fixture, tree, tags);
    auto* search = window.findChild<QPushButton*>(ui::kSearchButton);
    search->click();
    QTRY_VERIFY(!window.jobs().isBusy());
    const QStringList found = resultNames(window);
    QVERIFY(!found.isEmpty());
    const QString status = window.status()->partText(2);
    HeldReader held;
    window.state().folderReader = &held;
    search->click();
    QTRY_VERIFY(held.entered());
    QCOMPARE(resultNames(window), found);  // nothing to show yet: the old rows stay
    window.waitWindow().window()->stopButton()->click();
    held.release();
    QTRY_VERIFY(!window.jobs().isBusy());
    QTRY_VERIFY(!fixture.dialogs.asked().isEmpty());
    QCOMPARE(fixture.dialogs.asked().back().text, u"搜索已停止，结果列表未改动。"_s);
    QCOMPARE(resultNames(window), found);
    QCOMPARE(window.status()->partText(2), status);
    window.state().folderReader = nullptr;
}

// The wait window names the folder the walk is reading while the search is held there.
void WindowMannersTest::searchShowsTheFolderItReads() {
    SearchTree tree;
    WindowFixture fixture;
    fixture.createDatabaseFile();
    MainWindow& window = fixture.build();
    QStandardItemModel tags;
    prepareSearch(fixture, tree, tags);
    HeldReader held;
    window.state().folderReader = &held;
    window.findChild<QPushButton*>(ui::kSearchButton)->click();
    QTRY_VERIFY(held.entered());
    QTRY_COMPARE(window.waitWindow().window()->folderText(),
                 u"当前文件夹："_s + QString::fromStdString(tree.root().string()));
    held.release();
    QTRY_VERIFY(!window.jobs().isBusy());
    window.state().folderReader = nullptr;
}

// Long paths scroll inside a list of its own instead of stretching the box past the screen.
void WindowMannersTest::unreadableFoldersListFitsTheScreen() {
    WindowFixture fixture;
    fixture.createDatabaseFile();
    MainWindow& window = fixture.build();
    std::vector<UnreadableFolder> folders;
    for (int i = 0; i < 12; ++i) {
        const std::string path = "/srv/" + std::string(300, 'x') + std::to_string(i);
        folders.push_back({path, Error{ErrorCode::AccessDenied, "no permission", path}});
    }
    const QString text = unreadableFoldersText(folders);
    QVERIFY(ListMessageBox::suits(text));
    QVERIFY(!ListMessageBox::suits(u"搜索已停止，结果列表未改动。"_s));
    ListMessageBox box(&window, {u"错误"_s, text, MessageIcon::Error, MessageButtons::Ok});
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.width() <= ListMessageBox::kWidth);
    QVERIFY(box.findChild<QLabel*>(u"标签_消息"_s)->text().startsWith(u"有 12 个文件夹无法读取"_s));
    QListWidget* lines = box.lines();
    // Ten folders with their reasons, then the count of the others.
    QCOMPARE(lines->item(lines->count() - 1)->text(), u"……另有 2 个"_s);
    QVERIFY(
        !lines->findItems(QString::fromStdString(folders[9].path), Qt::MatchContains).isEmpty());
    QVERIFY(lines->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(box.answer(), MessageAnswer::Ok);

    // A long question whose yes cannot be undone keeps Cancel preselected and the system's own
    // wording behind its details button, as the short box does.
    MessageRequest question{u"确认"_s,
                            text,
                            MessageIcon::Warning,
                            MessageButtons::OkCancel,
                            true,
                            u"the system's detail"_s};
    ListMessageBox asked(&window, question);
    QPushButton* preselected = nullptr;
    for (QPushButton* button : asked.findChildren<QPushButton*>()) {
        if (button->isDefault()) {
            preselected = button;
        }
    }
    QVERIFY(preselected != nullptr);
    QCOMPARE(preselected->text(), u"取消"_s);
    auto* details = asked.findChild<QPlainTextEdit*>(u"编辑框_详细信息"_s);
    QVERIFY(details && details->toPlainText() == u"the system's detail"_s);
}

}  // namespace qm::test

static const bool registered = qm::test::registerGuiTest<qm::test::WindowMannersTest>();
#include "window_manners_test.moc"
