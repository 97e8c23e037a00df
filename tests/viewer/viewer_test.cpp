// Quillpeek's window on a real file and a real folder of each volume: every command, then the
// exact bytes on disk (the tag stream or desktop.ini, descript.ion, the memo), and what the
// main program's doctor says of them.
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/widgets/window_placement.h"
#include "support/cli_runner.h"
#include "support/failing_platform.h"
#include "support/temp_dir.h"
#include "support/test_volume.h"
#include "viewer/viewer_controls.h"
#include "viewer/viewer_startup.h"
#include "viewer/viewer_window.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// Turns UTF-8 test text into the bytes the codepage module stores, so that expected stream and
// file contents can be compared byte for byte.
std::string gbk(std::string_view utf8) {
    return codepage::encode(utf8);
}

// Quick-tag rows 0, 1 and 2 hold 乙, 丙 丁 (with a space) and a/b (with a slash); the tests pick them
// by row.
const std::string kQuickTags = "[常用标签]\r\n常用标签0=乙\r\n常用标签1=丙 丁\r\n常用标签2=a/b\r\n";

// One window over one object, with real streams and files (optionally failing on demand).
struct Peek {
    // config.ini goes in through realFiles rather than the failing wrapper, so a rule set by a
    // test never stops set-up. The window reads and writes through the Failing wrappers, so
    // setRule can make its later writes fail.
    explicit Peek(const fs::path& object, bool withObject = true) {
        home.setAutoRemove(true);
        if (!realFiles->writeFile(homePath() / "config.ini", gbk(kQuickTags))) {
            qFatal("cannot write the config.ini of the test");
        }
        window = std::make_unique<peek::ViewerWindow>(streams, files, dialogs, homePath());
        window->show();
        // A check that stays in release builds: the wait itself is what the tests need.
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qFatal("the viewer window was never shown");
        }
        // Without an object the window opens on nothing, and the file-name label shows the text
        // "notice", as windowHasItsControls checks.
        window->open(withObject ? std::optional(object) : std::nullopt, QStringLiteral("notice"));
    }
    fs::path homePath() const { return fs::path(home.path().toStdString()); }

    template <typename T>
    T* control(const char* name) {
        // Controls are found by object name; an unknown name gives nullptr.
        return window->findChild<T*>(QString::fromUtf8(name));
    }
    QListWidget* tags() { return control<QListWidget>("超级列表框_当前标签"); }
    QStringList rows() {
        QStringList texts;
        for (int i = 0; i < tags()->count(); ++i) {
            texts << tags()->item(i)->text();
        }
        return texts;
    }
    // The click selects the row and the double click adds it; the row's centre, taken from its
    // visual rectangle, makes sure both land on it.
    void addQuick(int row) {
        auto* list = control<QListWidget>("超级列表框_常用标签");
        QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    void deleteRow(int row) {
        tags()->setCurrentRow(row);
        // The delete action is picked out by its caption and triggered directly, so it acts on the
        // row made current just above.
        for (QAction* a : window->tagsMenu()->actions()) {
            if (a->text() == peek::deleteTagCaption()) {
                a->trigger();
            }
        }
    }
    void click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    QString lastMessage() {
        // The text of the last dialog the scripted dialogs recorded, or empty when none was asked.
        return dialogs.asked().isEmpty() ? QString() : dialogs.asked().last().text;
    }

    // Member order matters. realStreams and realFiles are built before the wrappers that refer to
    // them, and window, declared last, is destroyed first, while those still live.
    QTemporaryDir home;
    std::unique_ptr<StreamStore> realStreams = makeSystemStreamStore();
    std::unique_ptr<FileIo> realFiles = makeSystemFileIo();
    FailingStreamStore streams{*realStreams};
    FailingFileIo files{*realFiles};
    ScriptedDialogs dialogs;
    std::unique_ptr<peek::ViewerWindow> window;
};

// Maps a data-row name back to its kind through volumeName; an unknown name gives nullopt and
// leaves whyNot empty.
std::optional<fs::path> volumeOrSkip(const QString& volume, std::string* whyNot) {
    for (auto kind : {VolumeKind::Ext4, VolumeKind::NtfsXattr, VolumeKind::NtfsColon}) {
        if (QString::fromStdString(volumeName(kind)) == volume) {
            return volumeRoot(kind, whyNot);
        }
    }
    return std::nullopt;
}

// Reads the 'volume' column of the current data row and declares whyNot, root and a TempDir named
// by the argument in the calling test, so it can appear only once per test. A missing NTFS volume
// fails when ntfsRequired() holds and is skipped otherwise; QFAIL and QSKIP both return from the
// test.
#define VOLUME_DIR(dir)                                                                        \
    QFETCH(QString, volume);                                                                   \
    std::string whyNot;                                                                        \
    auto root = volumeOrSkip(volume, &whyNot);                                                 \
    if (!root) {                                                                               \
        if (volume != QLatin1String("ext4") && ntfsRequired()) {                               \
            QFAIL(qPrintable(volume + QStringLiteral(": ") + QString::fromStdString(whyNot))); \
        }                                                                                      \
        QSKIP(qPrintable(QString::fromStdString(whyNot)));                                     \
    }                                                                                          \
    TempDir dir(*root)

std::string streamBytes(StreamStore& streams, const fs::path& p, std::string_view name) {
    auto value = streams.read(p, name);
    return value ? *value : std::string("<none>");
}

// A descript.ion line as these tests expect the file to hold it: CRLF first, then the line, in the
// codepage.
std::string mirror(const std::string& line) {
    return gbk("\r\n" + line);
}

// What the main program's doctor finds in `folder`: nothing after Quillpeek's writes.
QString doctorSays(const fs::path& folder) {
    return QString::fromStdString(test::doctorFindings(folder));
}

}  // namespace

class ViewerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowHasItsControls();
    void framesAreKeptWithinTheScreen_data();
    void framesAreKeptWithinTheScreen();
    void windowNearThePointerStaysOnItsScreen();
    // volumes() gives each test one data row per volume kind.
    void fileCommandsStoreExactBytes_data() { volumes(); }
    void fileCommandsStoreExactBytes();
    void folderCommandsStoreExactBytes_data() { volumes(); }
    void folderCommandsStoreExactBytes();
    void twoLineFolderMemoReopensAsTwoLines();
    void recordWithoutMarkerStartsAnew();
    void failedWritesKeepDataAndRows();
    void renameRefusesTagsThatLeaveTheFolder();
    void missingPathIsAFolderWhoseWritesFail();
    void readOnlyFileIsAFile();

private:
    // Row names are volumeName's results, the same strings volumeOrSkip matches against.
    void volumes() {
        QTest::addColumn<QString>("volume");
        for (auto kind : {VolumeKind::Ext4, VolumeKind::NtfsXattr, VolumeKind::NtfsColon}) {
            std::string name = volumeName(kind);
            QTest::newRow(name.c_str()) << QString::fromStdString(name);
        }
    }
};

void ViewerTest::windowHasItsControls() {
    TempDir dir;
    Peek p(dir.path(), false);
    QCOMPARE(p.window->windowTitle(),
             QStringLiteral("Quillpeek V1.3      [Document Quillmark 组件]"));
    QCOMPARE(p.window->size(), QSize(487, 360));
    // Every control in peekControls() must be found by its name and must carry an accessible name.
    for (const auto& c : peek::peekControls()) {
        auto* w = p.window->findChild<QWidget*>(c.name);
        QVERIFY2(w != nullptr, qPrintable(c.name));
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(c.name));
    }
    QCOMPARE(p.control<QPushButton>("按钮_保存备注")->text(), QStringLiteral("保存(&S)"));
    QCOMPARE(p.window->tagsMenu()->title(), QStringLiteral("当前文件标签栏菜单"));
    QCOMPARE(p.control<QLabel>("标签_文件名")->text(), QStringLiteral("notice"));
    QCOMPARE(p.tags()->count(), 0);
    p.click("按钮_保存备注");  // no object: nothing to save, nothing said
    QVERIFY(p.dialogs.asked().isEmpty());
}

void ViewerTest::framesAreKeptWithinTheScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("kept");
    const QSize size(500, 400);
    QTest::newRow("fits") << QRect(QPoint(100, 50), size) << QRect(QPoint(100, 50), size);
    // On the 1400×900 area a 500×400 frame at 1076,658 is pulled back to 900,500, that is 1400−500
    // and 900−400, the last position where it still fits.
    QTest::newRow("beyond right and bottom")
        << QRect(QPoint(1076, 658), size) << QRect(QPoint(900, 500), size);
    QTest::newRow("beyond left and top")
        << QRect(QPoint(-30, -5), size) << QRect(QPoint(0, 0), size);
    // A frame larger than the area goes to the area's top-left corner and keeps its size.
    QTest::newRow("larger than the screen")
        << QRect(QPoint(300, 300), QSize(1600, 1000)) << QRect(QPoint(0, 0), QSize(1600, 1000));
}

void ViewerTest::framesAreKeptWithinTheScreen() {
    QFETCH(QRect, frame);
    QFETCH(QRect, kept);
    QCOMPARE(keptWithin(frame, QRect(0, 0, 1400, 900)), kept);
    // A second screen to the right keeps the window on that screen.
    QCOMPARE(keptWithin(frame.translated(1400, 0), QRect(1400, 0, 1400, 900)),
             kept.translated(1400, 0));
}

void ViewerTest::windowNearThePointerStaysOnItsScreen() {
    TempDir dir;
    Peek p(dir.path(), false);
    const QRect screen = workAreaAt(QPoint(0, 0));
    // The pointer sits 20 pixels inside the bottom-right corner, where a window placed beside it
    // would overflow unless it is kept within the screen.
    QCursor::setPos(screen.bottomRight() - QPoint(20, 20));
    // The pointer may move late, so the test waits until it is reported there before placing the
    // window.
    QTRY_COMPARE(QCursor::pos(), screen.bottomRight() - QPoint(20, 20));
    peek::placeNearPointer(*p.window);
    const QRect placed(p.window->pos(), p.window->size());
    QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                     .arg(placed.x())
                                                     .arg(placed.y())
                                                     .arg(placed.width())
                                                     .arg(placed.height())));
}

void ViewerTest::fileCommandsStoreExactBytes() {
    VOLUME_DIR(dir);
    fs::path file = dir / "报告 甲.doc";
    writeBytes(file, "content");
    auto streams = makeSystemStreamStore();
    // The records are seeded through a separate system store before the window opens, so the
    // window starts from what is already on disk.
    QVERIFY(streams->write(file, "streamtag", gbk("<文件>+甲")).has_value());
    QVERIFY(streams->write(file, "streammemo", gbk("旧\r\n备注")).has_value());

    Peek p(file);
    QCOMPARE(p.control<QLabel>("标签_文件名")->text(), QStringLiteral("当前文件： <报告 甲.doc>"));
    QCOMPARE(p.rows(), (QStringList{QStringLiteral("<文件>"), QStringLiteral("甲")}));
    QCOMPARE(p.control<QPlainTextEdit>("编辑框_当前备注")->toPlainText(),
             QStringLiteral("旧\n备注"));
    QCOMPARE(p.control<QListWidget>("超级列表框_常用标签")->count(), 3);

    p.addQuick(0);  // 乙 goes to the end
    // The stream ends with a '+' after the last tag, while the descript.ion line for the same
    // record leaves it off.
    QCOMPARE(streamBytes(*streams, file, "streamtag"), gbk("<文件>+甲+乙+"));
    QCOMPARE(readBytes(dir / "descript.ion"), mirror("\"报告 甲.doc\" [QMK标签]:<文件>+甲+乙"));
    QCOMPARE(doctorSays(dir.path()), QString());
    p.addQuick(0);  // added again even though the record holds it
    QCOMPARE(streamBytes(*streams, file, "streamtag"), gbk("<文件>+甲+乙+乙+"));
    // The rows are now <文件>, 甲, 乙 and 乙.
    QCOMPARE(p.rows().size(), 4);

    // Row 0 holds the marker, and deleting it is refused with a message.
    p.deleteRow(0);
    QCOMPARE(p.lastMessage(), QStringLiteral("系统标识，不得删除！"));
    p.deleteRow(2);  // 乙: every equal element goes
    QCOMPARE(streamBytes(*streams, file, "streamtag"), gbk("<文件>+甲+"));
    QCOMPARE(readBytes(dir / "descript.ion"), mirror("\"报告 甲.doc\" [QMK标签]:<文件>+甲"));
    QCOMPARE(doctorSays(dir.path()), QString());
    // The list drops only the row that was deleted, so one 乙 row stays although the stream no
    // longer holds any 乙.
    QCOMPARE(p.rows(),
             (QStringList{QStringLiteral("<文件>"), QStringLiteral("甲"), QStringLiteral("乙")}));

    p.control<QPlainTextEdit>("编辑框_当前备注")->setPlainText(QStringLiteral("第一行\n第二行"));
    p.click("按钮_保存备注");
    QCOMPARE(p.lastMessage(), QStringLiteral("保存备注信息完毕。"));
    // The editor's line break is stored as CRLF in the memo stream.
    QCOMPARE(streamBytes(*streams, file, "streammemo"), gbk("第一行\r\n第二行"));

    // Row 1 adds 丙 丁, whose space is carried into the new name.
    p.addQuick(1);
    p.click("按钮_文件名标签");  // the listed tags, repeats included, in list order
    // The name is built from the list rows without the marker, so 乙 appears in it although the
    // stream on the renamed file holds no 乙.
    fs::path renamed = dir / "报告 甲-QM[#甲#乙#丙 丁].doc";
    QVERIFY2(fs::exists(renamed), qPrintable(p.lastMessage()));
    QVERIFY(!fs::exists(file));
    QCOMPARE(p.control<QLabel>("标签_文件名")->text(),
             QStringLiteral("当前文件： <报告 甲-QM[#甲#乙#丙 丁].doc>"));
    QCOMPARE(streamBytes(*streams, renamed, "streamtag"), gbk("<文件>+甲+丙 丁+"));
    QCOMPARE(readBytes(dir / "descript.ion"),
             mirror("\"报告 甲-QM[#甲#乙#丙 丁].doc\" [QMK标签]:<文件>+甲+丙 丁"));
    QCOMPARE(doctorSays(dir.path()), QString());
    // The content comes through the rename unchanged.
    QCOMPARE(readBytes(renamed), std::string("content"));
}

void ViewerTest::folderCommandsStoreExactBytes() {
    VOLUME_DIR(dir);
    // The name holds a space, a $, a single quote and a double quote, all of which must come
    // through verbatim in the label and in descript.ion.
    fs::path folder = dir / "资料 $'x\"";
    fs::create_directory(folder);
    Peek p(folder);
    QCOMPARE(p.control<QLabel>("标签_文件名")->text(), QStringLiteral("当前文件夹： <资料 $'x\">"));
    QCOMPARE(p.tags()->count(), 0);

    p.addQuick(0);
    // A folder keeps its tags in its own desktop.ini, with the <目录> marker where a file has <文件>,
    // and the record is mirrored into the parent's descript.ion.
    QCOMPARE(readBytes(folder / "desktop.ini"), gbk("[文件夹标签]\r\n标签内容=<目录>+乙+\r\n"));
    QCOMPARE(readBytes(dir / "descript.ion"), mirror("\"资料 $'x\"\" [QMK标签]:<目录>+乙"));
    QCOMPARE(doctorSays(dir.path()), QString());
    QCOMPARE(p.rows(), (QStringList{QStringLiteral("乙")}));  // the row added, as stored

    p.click("按钮_保存备注");  // an empty folder memo is not saved, and nothing is said
    QVERIFY(p.lastMessage().isEmpty());
    p.control<QPlainTextEdit>("编辑框_当前备注")->setPlainText(QStringLiteral("一行备注"));
    p.click("按钮_保存备注");
    QCOMPARE(p.lastMessage(), QStringLiteral("保存备注信息完毕。"));
    QCOMPARE(readBytes(folder / "desktop.ini"),
             gbk("[文件夹标签]\r\n标签内容=<目录>+乙+\r\n[文件夹备注]\r\n备注内容=一行备注\r\n"));

    // A second window on the folder reads desktop.ini back, and now the marker is its first row.
    Peek again(folder);  // the stored form, read as stored
    QCOMPARE(again.rows(), (QStringList{QStringLiteral("<目录>"), QStringLiteral("乙")}));
    again.deleteRow(0);
    QCOMPARE(again.lastMessage(), QStringLiteral("系统标识，不得删除！"));
    again.click("按钮_文件名标签");  // folders are not renamed
    QVERIFY(fs::exists(folder));
    again.deleteRow(1);
    // Removing the last tag leaves the bare marker and the memo section in desktop.ini.
    QCOMPARE(readBytes(folder / "desktop.ini"),
             gbk("[文件夹标签]\r\n标签内容=<目录>+\r\n[文件夹备注]\r\n备注内容=一行备注\r\n"));
    // No tag is left: the line goes, as the main program removes it.
    QCOMPARE(readBytes(dir / "descript.ion"), std::string());
    QCOMPARE(doctorSays(dir.path()), QString());
}

void ViewerTest::twoLineFolderMemoReopensAsTwoLines() {
    TempDir dir;
    fs::path folder = dir / "资料";
    fs::create_directory(folder);
    {
        Peek p(folder);
        p.control<QPlainTextEdit>("编辑框_当前备注")->setPlainText(QStringLiteral("一行\n二行"));
        p.click("按钮_保存备注");
        QCOMPARE(p.lastMessage(), QStringLiteral("保存备注信息完毕。"));
    }
    const std::string stored = readBytes(folder / "desktop.ini");
    // A two-line folder memo is stored on one line, with the break written as the six characters
    // [\r\n].
    QCOMPARE(stored, gbk("[文件夹备注]\r\n备注内容=一行[\\r\\n]二行\r\n"));

    Peek again(folder);
    QCOMPARE(again.control<QPlainTextEdit>("编辑框_当前备注")->toPlainText(),
             QStringLiteral("一行\n二行"));
    again.click("按钮_保存备注");  // saved unchanged, it stays as it was
    QCOMPARE(readBytes(folder / "desktop.ini"), stored);
}

void ViewerTest::recordWithoutMarkerStartsAnew() {
    TempDir dir;
    fs::path file = dir / "a.txt";
    writeBytes(file, "");
    auto streams = makeSystemStreamStore();
    // The existing record has no leading marker.
    QVERIFY(streams->write(file, "streamtag", gbk("甲+乙")).has_value());
    Peek p(file);
    p.addQuick(0);
    // Only the marker and the added 乙 remain; the earlier 甲 is gone.
    QCOMPARE(streamBytes(*streams, file, "streamtag"), gbk("<文件>+乙+"));
}

void ViewerTest::failedWritesKeepDataAndRows() {
    TempDir dir;
    fs::path file = dir / "a.txt";
    writeBytes(file, "");
    auto streams = makeSystemStreamStore();
    QVERIFY(streams->write(file, "streamtag", gbk("<文件>+甲+")).has_value());
    QVERIFY(streams->write(file, "streammemo", gbk("old")).has_value());
    Peek p(file);
    // From here on, stream writes on a.txt are made to fail with VolumeFull.
    p.streams.setRule(failOn(Op::Write, "a.txt", ErrorCode::VolumeFull));
    p.addQuick(0);
    QVERIFY(p.lastMessage().startsWith(QStringLiteral("写标签数据失败！")));
    p.deleteRow(1);
    QVERIFY(p.lastMessage().startsWith(QStringLiteral("改写标签数据失败！")));
    // After both failures the rows still show what is stored.
    QCOMPARE(p.rows(), (QStringList{QStringLiteral("<文件>"), QStringLiteral("甲")}));
    p.control<QPlainTextEdit>("编辑框_当前备注")->setPlainText(QStringLiteral("new"));
    p.click("按钮_保存备注");
    QVERIFY(p.lastMessage().startsWith(QStringLiteral("保存备注信息失败！")));
    QCOMPARE(streamBytes(*streams, file, "streamtag"), gbk("<文件>+甲+"));
    QCOMPARE(streamBytes(*streams, file, "streammemo"), std::string("old"));
    // No descript.ion line is written when the stream write failed.
    QVERIFY(!fs::exists(dir / "descript.ion"));
}

void ViewerTest::renameRefusesTagsThatLeaveTheFolder() {
    TempDir dir;
    fs::path file = dir / "a.txt";
    writeBytes(file, "");
    Peek p(file);
    p.addQuick(2);  // "a/b" is a valid record element, but no file-name tag
    p.click("按钮_文件名标签");
    QVERIFY(p.lastMessage().startsWith(QStringLiteral("文件更名失败！")));
    // The refused rename leaves the file under its old name.
    QVERIFY(fs::exists(file));
}

void ViewerTest::missingPathIsAFolderWhoseWritesFail() {
    TempDir dir;
    fs::path missing = dir / "gone";
    // The window is opened on a path that does not exist.
    Peek p(missing);
    // A path that does not exist is taken for a folder.
    QCOMPARE(p.window->object()->kind(), ObjectKind::Folder);
    QCOMPARE(p.tags()->count(), 0);
    // Messages raised while opening are cleared, so the next lastMessage comes from the add.
    p.dialogs.clearAsked();
    p.addQuick(0);
    QVERIFY(p.lastMessage().startsWith(QStringLiteral("写标签数据失败！")));
    p.control<QPlainTextEdit>("编辑框_当前备注")->setPlainText(QStringLiteral("x"));
    p.click("按钮_保存备注");
    QVERIFY(p.lastMessage().startsWith(QStringLiteral("保存备注信息失败！")));
    QVERIFY(!fs::exists(missing));  // nothing was created in its place
}

void ViewerTest::readOnlyFileIsAFile() {
    TempDir dir;
    fs::path file = dir / "ro.txt";
    writeBytes(file, "");
    // With only read permission left, the object is still shown as a file, not as the folder a
    // missing path becomes.
    fs::permissions(file, fs::perms::owner_read);
    Peek p(file);
    QCOMPARE(p.window->object()->kind(), ObjectKind::File);
    QCOMPARE(p.control<QLabel>("标签_文件名")->text(), QStringLiteral("当前文件： <ro.txt>"));
}

}  // namespace qm::test

// QTEST_MAIN makes the application object the window tests need and runs every private slot; the
// moc include supplies the code Q_OBJECT requires.
QTEST_MAIN(qm::test::ViewerTest)
#include "viewer_test.moc"
