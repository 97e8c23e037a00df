// Copy to, move to, delete to the trash, open the folder, copy names and the preview, on the
// real main window over real files with streams.
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "core/platform/codepage.h"
#include "core/search/result_row.h"
#include "gui/browser/file_operations.h"
#include "gui/browser/preview_window.h"
#include "gui/shell/job_runner.h"
#include "gui/shell/menu_registry.h"
#include "gui/views/object_list_view.h"
#include "gui/views/object_row.h"
#include "gui/views/object_row_model.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/tab_control.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"
#include "support/vfat_image.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

namespace fs = std::filesystem;

std::string readFileText(const fs::path& file) {
    return makeSystemFileIo()->readFile(file).value_or("<missing>");
}

struct Browsing {
    WindowFixture fixture;
    QTemporaryDir source;
    QTemporaryDir target;
    MainWindow* window = nullptr;
    FileOperations* operations = nullptr;
    QList<QUrl> opened;

    Browsing() {
        window = &fixture.build();
        operations = &fixture.application().fileOperations();
        operations->openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        window->startUp();
        window->pathEdit()->setText(source.path() + u"/"_s);
    }
    fs::path src(const char* name) const { return fs::path(source.path().toStdString()) / name; }
    fs::path dst(const char* name) const { return fs::path(target.path().toStdString()) / name; }
    void makeFile(const char* name, const std::string& tag = {}) {
        auto io = makeSystemFileIo();
        (void)io->writeFile(src(name), std::string("body of ") + name);
        if (!tag.empty()) {
            (void)window->state().streams().write(src(name), "streamtag", codepage::encode(tag));
        }
        listRow(name);
    }
    void listRow(const char* name) {
        window->fileList()->rows()->appendRows({fileObjectRow(src(name).string())});
    }
    void select(std::initializer_list<int> rows) {
        window->fileList()->clearSelection();
        for (int row : rows) {
            window->fileList()->selectionModel()->select(
                window->fileList()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    QString folderOf(int row) const {
        return QString::fromStdString(window->fileList()->rows()->rowAt(row).folder);
    }
    std::string tagOf(const fs::path& path) const {
        return codepage::decode(window->state().streams().read(path, "streamtag").value_or(""));
    }
    // Copy and move run as jobs: the command is over once the job has ended.
    void run(const char* id) {
        window->menus().entry(QLatin1String(id))->trigger();
        QTRY_VERIFY(!window->jobs().isBusy());
    }
};

}  // namespace

class FileOperationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entriesAreEnabled();
    void copyCarriesStreamsAndKeepsTheList();
    void moveUpdatesTheFolderColumn();
    void refusedCopyChangesNothing();
    void copyToAVolumeWithoutStreamsAsksFirst();
    void twoResultsOfOneNameAreRefused();
    void deleteTrashesAndKeepsStreams();
    void copyNamesAndOpenFolder();
    void previewShowsPicturesOnly();
};

void FileOperationsTest::entriesAreEnabled() {
    Browsing b;
    for (const char* id : {"file.copyTo", "file.moveTo", "file.delete", "file.openFolder",
                           "file.copyPath", "folder.openInFileManager"}) {
        QVERIFY2(b.window->menus().entry(QLatin1String(id))->isEnabled(), id);
    }
}

void FileOperationsTest::copyCarriesStreamsAndKeepsTheList() {
    Browsing b;
    b.makeFile("a.txt", "<文件>+甲");
    b.makeFile("b.doc");
    b.select({0, 1});
    b.fixture.dialogs.queuePath(b.target.path());
    b.run("file.copyTo");
    QCOMPARE(b.fixture.dialogs.asked().back().title, u"请指定要复制到的目标文件夹："_s);
    QCOMPARE(b.tagOf(b.dst("a.txt")), "<文件>+甲");
    QVERIFY(fs::exists(b.dst("b.doc")));
    QVERIFY(fs::exists(b.src("a.txt")));
    QCOMPARE(b.window->fileList()->rowCount(), 2);
    QCOMPARE(b.folderOf(0), b.source.path() + u"/"_s);
    // A cancelled folder choice does nothing.
    b.run("file.copyTo");
    QCOMPARE(b.fixture.dialogs.asked().back().kind, ScriptedDialogs::Kind::Folder);
}

void FileOperationsTest::moveUpdatesTheFolderColumn() {
    Browsing b;
    b.makeFile("a.txt", "<文件>+乙");
    b.makeFile("b.doc");
    b.select({0});
    b.fixture.dialogs.queuePath(b.target.path());
    b.run("file.moveTo");
    QCOMPARE(b.tagOf(b.dst("a.txt")), "<文件>+乙");
    QVERIFY(!fs::exists(b.src("a.txt")));
    QCOMPARE(b.window->fileList()->rowCount(), 2);
    QCOMPARE(b.folderOf(0), b.target.path() + u"/"_s);
    QCOMPARE(b.folderOf(1), b.source.path() + u"/"_s);
}

void FileOperationsTest::refusedCopyChangesNothing() {
    Browsing b;
    b.makeFile("a.txt", "<文件>+甲");
    b.makeFile("b.doc");
    {
        auto io = makeSystemFileIo();
        (void)io->writeFile(b.dst("b.doc"), "already there");
    }
    b.select({0, 1});
    b.fixture.dialogs.queuePath(b.target.path());
    b.run("file.moveTo");
    const QString message = b.fixture.dialogs.asked().back().text;
    QVERIFY2(message.contains(QString::fromStdString(b.dst("b.doc").string())),
             qPrintable(message));
    QVERIFY(!fs::exists(b.dst("a.txt")));
    QVERIFY(fs::exists(b.src("a.txt")));
    QCOMPARE(b.folderOf(0), b.source.path() + u"/"_s);
}

// Two search results named alike would have one replace the other in the target folder: the
// window refuses, in Chinese, and neither object, its streams, its mirror line nor a row changes.
// A FAT stick keeps no streams: the window asks, Cancel preselected, before a tagged file goes
// with its tags only in its name block and the stick's descript.ion.
void FileOperationsTest::copyToAVolumeWithoutStreamsAsksFirst() {
    std::string whyNot;
    const auto root = vfatRoot(&whyNot);
    if (!root) {
        QFAIL(whyNot.c_str());
    }
    TempDir stick(*root);
    const QString stickPath = QString::fromStdString(stick.path().string());
    Browsing b;
    b.makeFile("a.txt", "<文件>+alpha");
    b.select({0});

    b.fixture.dialogs.queuePath(stickPath);
    b.run("file.copyTo");
    const auto question = b.fixture.dialogs.asked().back();
    QCOMPARE(question.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(question.buttons, MessageButtons::OkCancel);
    QVERIFY(question.cancelByDefault);
    QVERIFY(question.text.contains(u"descript.ion"_s));
    QVERIFY(fs::is_empty(stick.path()));

    b.fixture.dialogs.queuePath(stickPath);
    b.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    b.run("file.copyTo");
    QCOMPARE(readBytes(stick / "a-QM[#alpha].txt"), std::string("body of a.txt"));
    QCOMPARE(codepage::decode(readBytes(stick / "descript.ion")),
             std::string("\r\n\"a-QM[#alpha].txt\" [QMK标签]:<文件>+alpha"));
    QCOMPARE(b.tagOf(b.src("a.txt")), "<文件>+alpha");
}

void FileOperationsTest::twoResultsOfOneNameAreRefused() {
    Browsing b;
    auto io = makeSystemFileIo();
    std::vector<ResultRow> rows;
    for (const char* folder : {"A", "B"}) {
        const fs::path file = b.src(folder) / "report.txt";
        QVERIFY(io->writeFile(file, std::string("content of ") + folder).has_value());
        const std::string record = std::string("<文件>+") + folder;
        QVERIFY(b.window->state().streams().write(file, "streamtag", codepage::encode(record)));
        QVERIFY(io->writeFile(b.src(folder) / "descript.ion",
                              codepage::encode("\r\n\"report.txt\" [QMK标签]:" + record)));
        rows.push_back(fileRow(file.string(), record, std::nullopt));
    }
    ResultListView* results = b.window->searchResults();
    results->results()->setRows(rows);
    b.window->fileTabs()->setCurrentIndex(1);
    for (int row : {0, 1}) {
        results->selectionModel()->select(results->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    for (const char* command : {"file.moveTo", "file.copyTo"}) {
        b.fixture.dialogs.queuePath(b.target.path());
        b.run(command);
        const QString message = b.fixture.dialogs.asked().back().text;
        QVERIFY2(message.contains(u"名称冲突"_s), qPrintable(message));
        QVERIFY2(message.contains(QString::fromStdString(b.src("B").string() + "/report.txt")),
                 qPrintable(message));
        QVERIFY(QDir(b.target.path()).isEmpty());
        for (const char* folder : {"A", "B"}) {
            const fs::path file = b.src(folder) / "report.txt";
            QCOMPARE(readFileText(file), std::string("content of ") + folder);
            QCOMPARE(b.tagOf(file), std::string("<文件>+") + folder);
            QVERIFY(codepage::decode(readFileText(b.src(folder) / "descript.ion"))
                        .ends_with(std::string("<文件>+") + folder));
        }
        QCOMPARE(QString::fromStdString(results->results()->rowAt(1).folder),
                 QString::fromStdString(b.src("B").string() + "/"));
    }
}

void FileOperationsTest::deleteTrashesAndKeepsStreams() {
    QTemporaryDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    Browsing b;
    b.makeFile("a.txt", "<文件>+丙");
    b.makeFile("gone.txt");
    b.makeFile("c.txt");
    fs::remove(b.src("gone.txt"));
    b.select({0, 1, 2});
    b.fixture.dialogs.queueAnswer(MessageAnswer::Cancel);
    b.run("file.delete");
    QCOMPARE(b.window->fileList()->rowCount(), 3);
    QVERIFY(fs::exists(b.src("a.txt")));

    b.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    b.run("file.delete");
    const auto& asked = b.fixture.dialogs.asked();
    QCOMPARE(asked[asked.size() - 2].title, u"文件删除确认"_s);
    QCOMPARE(asked[asked.size() - 2].text, u"确定要删除这（些）文件吗？"_s);
    QVERIFY(asked.back().text.contains(u"gone.txt"_s));  // the failure is reported
    QCOMPARE(b.window->fileList()->rowCount(), 1);       // and its row stays
    QCOMPARE(QString::fromStdString(b.window->fileList()->rows()->rowAt(0).name), u"gone.txt"_s);
    QVERIFY(!fs::exists(b.src("a.txt")));
    const fs::path trashed = fs::path(data.path().toStdString()) / "Trash" / "files" / "a.txt";
    QVERIFY(fs::exists(trashed));
    QCOMPARE(b.tagOf(trashed), "<文件>+丙");
    qputenv("XDG_DATA_HOME", oldData);
}

void FileOperationsTest::copyNamesAndOpenFolder() {
    Browsing b;
    b.makeFile("a.txt");
    b.makeFile("b.doc");
    b.select({0, 1});
    b.run("file.copyPath");
    QCOMPARE(QGuiApplication::clipboard()->text(), u"a\r\nb\r\n"_s);
    b.run("file.openFolder");
    b.run("folder.openInFileManager");
    QCOMPARE(b.opened.size(), 2);
    QCOMPARE(b.opened[0], QUrl::fromLocalFile(b.source.path() + u"/"_s));
    // On the search tab: the folder of the current result row.
    b.window->searchResults()->results()->setRows({fileRow("/srv/docs/x.txt", {}, std::nullopt)});
    b.window->searchResults()->setCurrentIndex(b.window->searchResults()->model()->index(0, 0));
    b.window->fileTabs()->setCurrentIndex(1);
    b.run("file.openFolder");
    QCOMPARE(b.opened.back(), QUrl::fromLocalFile(u"/srv/docs/"_s));
    QVERIFY(b.fixture.dialogs.asked().isEmpty());
    // No file manager to open it: the user is told why no window came, with the folder.
    b.operations->openUrl = [](const QUrl&) { return false; };
    b.run("file.openFolder");
    QCOMPARE(b.fixture.dialogs.asked().size(), 1);
    QVERIFY(b.fixture.dialogs.asked().back().text.contains(u"文件管理器"_s));
    QVERIFY(b.fixture.dialogs.asked().back().text.contains(u"/srv/docs/"_s));
    // No result row chosen: nothing to open, and the box says so.
    b.window->searchResults()->setCurrentIndex(QModelIndex());
    b.run("file.openFolder");
    QCOMPARE(b.fixture.dialogs.asked().back().text, u"请先在搜索结果中选定一个文件或文件夹。"_s);
}

void FileOperationsTest::previewShowsPicturesOnly() {
    Browsing b;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(QString::fromStdString(b.src("p.PNG").string()), "PNG"));
    b.listRow("p.PNG");
    b.makeFile("t.txt");
    b.operations->previewRow(false, 0);
    PreviewWindow* preview = b.operations->previewWindow();
    QVERIFY(preview && preview->isVisible());
    QVERIFY(preview->hasPicture());
    QCOMPARE(preview->size(), PreviewWindow::kSize);
    b.operations->previewRow(false, 1);
    QTRY_VERIFY(!b.operations->previewWindow());
    // With the preview flag off nothing opens.
    QVERIFY(b.window->config().write(config::kPreviewPictures, "0").has_value());
    b.operations->previewRow(false, 0);
    QVERIFY(!b.operations->previewWindow());
}

static const bool registered = registerGuiTest<FileOperationsTest>();

}  // namespace qm::test

#include "file_operations_test.moc"
