// The folder menu's commands on a whole tree and the maintenance menu's whole-disk jobs, run from
// the real main window: their questions, stored bytes afterwards, the stop button, and one
// whole-disk job on a mounted NTFS image given as the only drive.
#include <QAbstractButton>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/platform/codepage.h"
#include "gui/maintenance/maintenance_commands.h"
#include "gui/shell/control_names.h"
#include "gui/shell/job_runner.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/wait_window.h"
#include "gui/views/folder_tree.h"
#include "gui_test_support.h"
#include "search_test_tree.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"
#include "support/test_volume.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

namespace fs = std::filesystem;

struct Session {
    SearchTree tree;
    WindowFixture fixture;
    QStandardItemModel tags;
    MainWindow* window = nullptr;

    explicit Session(const QStringList& included = {}) {
        window = &fixture.build();
        tree.checkTags(*window, tags, included, {});
        window->folderTree()->selectPath(QString::fromStdString(tree.root().string()));
    }
    void run(const QString& id) {
        window->menus().entry(id)->trigger();
        QTRY_VERIFY(!window->jobs().isBusy());
    }
    QStringList texts() const {
        QStringList texts;
        for (const auto& asked : fixture.dialogs.asked()) {
            texts << asked.text;
        }
        return texts;
    }
    std::string mirror(const std::string& folder) const {
        std::ifstream in(tree.root() / folder / "descript.ion", std::ios::binary);
        return codepage::decode(std::string(std::istreambuf_iterator<char>(in), {}));
    }
};

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return codepage::decode(std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace

class FolderCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addTagsBelowAsksThenWritesEveryFile();
    void clearTagsBelowKeepsMemosAndFolderTags();
    void folderTagsBelow();
    void clearMemosBelowKeepsFolderMemo();
    void nameTagsBelow();
    void refusalsAndGuard();
    void stoppedRunLeavesEveryObjectOldOrNew();
    void renameTagEverywhere();
    void windowCommandsKeepMirrorLinesTrue();
    void reorganiseOnMountedImage();
    void exportAllDrives();
};

void FolderCommandsTest::addTagsBelowAsksThenWritesEveryFile() {
    Session s({u"2023"_s, u"杂项"_s});
    s.fixture.dialogs.queueAnswer(MessageAnswer::Cancel);
    s.run(u"folder.addTagsBelow"_s);
    QCOMPARE(s.tree.record("合同b.txt"), "<文件>+合同");
    s.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    s.run(u"folder.addTagsBelow"_s);
    const QString root = QString::fromStdString(s.tree.root().string());
    QCOMPARE(s.texts(),
             QStringList(2, u"确定要为文件夹<"_s + s.window->folderTree()->currentPath() +
                                u">下的所有文件添加已勾选标签？"_s));
    QCOMPARE(s.tree.record("合同b.txt"), "<文件>+2023+杂项+合同");
    QCOMPARE(s.tree.record("子夹/草稿.doc"), "<文件>+2023+杂项+合同+草稿");
    QCOMPARE(s.tree.record("子夹/无标签.txt"), "<文件>+2023+杂项");
    QVERIFY(s.mirror("子夹").find("\"无标签.txt\" [QMK标签]:<文件>+2023+杂项") !=
            std::string::npos);
    QVERIFY(s.mirror("").find("\"合同b.txt\" [QMK标签]:<文件>+2023+杂项+合同") !=
            std::string::npos);
}

void FolderCommandsTest::clearTagsBelowKeepsMemosAndFolderTags() {
    Session s;
    s.tree.writeMemo("其他.txt", "备注");
    s.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    s.run(u"folder.clearTagsBelow"_s);
    const auto& asked = s.fixture.dialogs.asked().front();
    QVERIFY2(asked.text.startsWith(u"确定要删除文件夹<"_s + s.window->folderTree()->currentPath() +
                                   u">下（包括子文件夹）全部 5 个文件的流标签信息？"_s),
             qPrintable(asked.text));
    QVERIFY(asked.cancelByDefault);
    for (const char* file : {"合同a.txt", "合同b.txt", "其他.txt", "子夹/草稿.doc"}) {
        QCOMPARE(s.tree.record(file), "");
    }
    QCOMPARE(s.tree.record("子夹"), "<目录>+合同");
    QCOMPARE(s.tree.memos().readMemo(s.tree.root() / "其他.txt").value_or(""), "备注");
}

void FolderCommandsTest::folderTagsBelow() {
    Session s({u"2023"_s});
    require(s.tree.store().writeFolderRecord(s.tree.root(), "<目录>+根"));
    s.run(u"folder.setFolderTagsBelow"_s);
    QCOMPARE(s.tree.record("子夹"), "<目录>+2023");
    QCOMPARE(s.tree.record(""), "<目录>+根");  // the folder itself keeps its tags
    QCOMPARE(s.window->currentTags()->count(), 2);
    QCOMPARE(s.window->currentTags()->item(0)->text(), u"<目录>"_s);
    s.run(u"folder.clearFolderTagsBelow"_s);
    QCOMPARE(s.tree.record("子夹"), "");
    QCOMPARE(s.tree.record(""), "");
    QVERIFY(s.texts().isEmpty());  // neither asks
}

void FolderCommandsTest::clearMemosBelowKeepsFolderMemo() {
    Session s;
    s.tree.writeMemo("其他.txt", "备注");
    s.tree.writeMemo("子夹/草稿.doc", "备注");
    s.tree.writeMemo("子夹", "文件夹备注");
    s.run(u"folder.clearMemosBelow"_s);
    QCOMPARE(s.tree.memos().readMemo(s.tree.root() / "其他.txt").value_or("x"), "");
    QCOMPARE(s.tree.memos().readMemo(s.tree.root() / "子夹/草稿.doc").value_or("x"), "");
    QCOMPARE(s.tree.memos().readMemo(s.tree.root() / "子夹").value_or(""), "文件夹备注");
    QCOMPARE(s.tree.record("其他.txt"), "<文件>+杂项");
}

void FolderCommandsTest::nameTagsBelow() {
    Session s({u"2023"_s});
    s.run(u"folder.setNameTagsBelow"_s);  // unanswered: Cancel renames nothing
    const auto& asked = s.fixture.dialogs.asked().front();
    QVERIFY2(asked.text.startsWith(u"确定要将文件夹<"_s + s.window->folderTree()->currentPath() +
                                   u">下（包括子文件夹）全部 5 个文件的文件名标签"_s),
             qPrintable(asked.text));
    QVERIFY(asked.cancelByDefault);
    QVERIFY(fs::exists(s.tree.root() / "其他.txt"));
    QCOMPARE(s.tree.record("其他.txt"), "<文件>+杂项");
    s.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    s.run(u"folder.setNameTagsBelow"_s);
    const fs::path renamed = s.tree.root() / "其他-QM[#2023].txt";
    QVERIFY(fs::exists(renamed));
    QCOMPARE(s.tree.record("其他-QM[#2023].txt"), "<文件>+2023");
    QVERIFY(fs::exists(s.tree.root() / "子夹/草稿-QM[#2023].doc"));
}

void FolderCommandsTest::refusalsAndGuard() {
    Session s;
    s.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    s.run(u"folder.addTagsBelow"_s);
    s.run(u"folder.setFolderTagsBelow"_s);
    QCOMPARE(s.texts().mid(1), (QStringList{u"请勾选至少一个标签"_s, u"请至少勾选一个标签"_s}));
    QCOMPARE(s.tree.record("合同b.txt"), "<文件>+合同");
    s.fixture.dialogs.clearAsked();
    s.window->folderTree()->resetToMyComputer();
    for (const char* id : {"folder.addTagsBelow", "folder.clearTagsBelow", "folder.export",
                           "folder.clearFolderTagsBelow", "folder.clearMemosBelow"}) {
        s.run(QLatin1String(id));
    }
    // Without a current folder nothing runs, and each command says why.
    QCOMPARE(
        s.texts(),
        QStringList(5, u"请先在文件夹树中选定一个文件夹：本命令作用于该文件夹及其下所有文件。"_s));
    QCOMPARE(s.tree.record("子夹"), "<目录>+合同");
}

// The stop button ends the run between two objects: each file holds its old record or the
// whole new one, never a part, and the notice says how far the run got.
void FolderCommandsTest::stoppedRunLeavesEveryObjectOldOrNew() {
    Session s({u"2023"_s});
    const fs::path many = s.tree.root() / "许多";
    fs::create_directories(many);
    for (int i = 0; i < 4000; ++i) {
        std::ofstream(many / ("f" + std::to_string(i) + ".txt")) << i;
    }
    s.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    s.window->menus().entry(u"folder.addTagsBelow"_s)->trigger();
    QVERIFY(s.window->waitWindow().isOpen());
    auto* stop = s.window->waitWindow().window()->findChild<QPushButton*>(u"按钮_停止"_s);
    QVERIFY(stop);
    QCOMPARE(stop->accessibleName(), u"停止"_s);
    stop->click();
    QVERIFY(!stop->isEnabled());
    QTRY_VERIFY(!s.window->jobs().isBusy());
    int written = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string record = s.tree.record("许多/f" + std::to_string(i) + ".txt");
        QVERIFY2(record.empty() || record == "<文件>+2023", record.c_str());
        written += record.empty() ? 0 : 1;
    }
    QVERIFY(written < 4000);
    QVERIFY(s.texts().last().startsWith(u"已停止：处理了 "_s));
}

void FolderCommandsTest::renameTagEverywhere() {
    Session s;
    require(s.tree.store().writeFileRecord(s.tree.root() / "合同a.txt", "<文件>+甲+丙+"));
    require(s.tree.store().writeFileRecord(s.tree.root() / "合同b.txt", "<文件>+甲甲+丙"));
    auto* jobs = &s.fixture.application().maintenance();
    jobs->setDriveSource([&s] {
        return std::vector<Drive>{{s.tree.root(), "ext4", DriveType::Fixed}};
    });
    s.fixture.dialogs.queueInput(u"甲"_s);
    s.fixture.dialogs.queueInput(u"乙"_s);
    s.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    s.window->menus().entry(u"maintenance.renameTag"_s)->trigger();
    auto* timer = s.window->findChild<QTimer*>(u"时钟_修改标签"_s);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    // A second whole-disk job cannot start meanwhile.
    QVERIFY(!s.window->menus().entry(u"maintenance.reorganise"_s)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 20000);
    QCOMPARE(s.tree.record("合同a.txt"), "<文件>+乙+丙+");
    QCOMPARE(s.tree.record("合同b.txt"), "<文件>+甲甲+丙");
    const auto& last = s.fixture.dialogs.asked().last();
    QCOMPARE(last.text, u"全部标签修改完毕！"_s);
    QCOMPARE(last.milliseconds, 2000);
    QCOMPARE(s.fixture.dialogs.asked()[0].title, u"批量修改历史标签"_s);
    QCOMPARE(jobs->oldTag(), u"甲"_s);
    QVERIFY(s.window->menus().entry(u"maintenance.reorganise"_s)->isEnabled());
}

// The whole-tree commands of the window leave every mirror line true to its record, so that the
// doctor finds nothing and no later restore brings old tags back.
void FolderCommandsTest::windowCommandsKeepMirrorLinesTrue() {
    Session s;
    const fs::path root = s.tree.root();
    fs::create_directories(root / "子夹/深");
    require(s.tree.store().writeFolderRecord(root / "子夹/深", "<目录>+合同+深"));
    // Every record gets its mirror line first.
    auto cli = builtCli();
    QVERIFY(cli.has_value());
    TempDir home;
    TempDir scratch;
    QCOMPARE(
        runCli(*cli, home.path(), {"doctor", "--repair", root.string()}, scratch.path()).status, 0);
    QCOMPARE(doctorFindings(root), std::string());

    auto* jobs = &s.fixture.application().maintenance();
    jobs->setDriveSource([&s] {
        return std::vector<Drive>{{s.tree.root(), "ext4", DriveType::Fixed}};
    });
    s.fixture.dialogs.queueInput(u"合同"_s);
    s.fixture.dialogs.queueInput(u"协议"_s);
    s.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    s.window->menus().entry(u"maintenance.renameTag"_s)->trigger();
    auto* timer = s.window->findChild<QTimer*>(u"时钟_修改标签"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 20000);
    QCOMPARE(s.tree.record("子夹"), "<目录>+协议");
    QCOMPARE(doctorFindings(root), std::string());

    // The folder's own line goes with its record, from its parent's descript.ion.
    s.window->folderTree()->selectPath(QString::fromStdString((root / "子夹").string()));
    s.run(u"folder.clearFolderTagsBelow"_s);
    QCOMPARE(s.tree.record("子夹"), "");
    QCOMPARE(s.tree.record("子夹/深"), "");
    QCOMPARE(doctorFindings(root), std::string());
    QVERIFY(s.mirror("").find("子夹") == std::string::npos);
}

void FolderCommandsTest::reorganiseOnMountedImage() {
    std::string whyNot;
    const auto volume = volumeRoot(VolumeKind::NtfsXattr, &whyNot);
    if (!volume) {
        QM_VOLUME_UNAVAILABLE(whyNot);
    }
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    const fs::path folder = *volume / "整理测试";
    fs::remove_all(folder);
    fs::create_directories(folder / "子");
    std::ofstream(folder / "a.txt") << "a";
    std::ofstream(folder / "子/b.txt") << "b";
    std::ofstream(folder / "$c.txt") << "c";
    auto store = TagStore(window.state().streams(), window.state().files());
    require(store.writeFileRecord(folder / "a.txt", "<文件>+A+B+A+"));
    require(store.writeFileRecord(folder / "子/b.txt", "A+B"));
    require(store.writeFileRecord(folder / "$c.txt", "A+A"));
    require(store.writeFolderRecord(folder / "子", "<目录>+X+X"));
    fixture.application().maintenance().setDriveSource([&volume] {
        return std::vector<Drive>{{*volume, "fuseblk", DriveType::Fixed}};
    });
    fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    window.menus().entry(u"maintenance.reorganise"_s)->trigger();
    auto* timer = window.findChild<QTimer*>(u"时钟_整理标签"_s);
    QVERIFY(timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 30000);
    QCOMPARE(store.readFileRecord(folder / "a.txt").value_or(""), "<文件>+A+B+");
    QCOMPARE(store.readFileRecord(folder / "子/b.txt").value_or(""), "<文件>+A+B+");
    QCOMPARE(store.readFileRecord(folder / "$c.txt").value_or(""), "A+A");
    QCOMPARE(store.readFolderRecord(folder / "子").value_or(""), "<目录>+X+");
    QCOMPARE(fixture.dialogs.asked().first().title, u"请确认："_s);
    QVERIFY(fixture.dialogs.asked().first().text.startsWith(
        u"将处理以下 1 个磁盘："_s + QString::fromStdString(volume->string())));
    QVERIFY(fixture.dialogs.asked().first().cancelByDefault);
    QCOMPARE(fixture.dialogs.asked().last().text, u"标签数据全部整理完毕！"_s);
    fs::remove_all(folder);
}

void FolderCommandsTest::exportAllDrives() {
    Session s;
    s.fixture.application().maintenance().setDriveSource([&s] {
        return std::vector<Drive>{{s.tree.root(), "ext4", DriveType::Fixed}};
    });
    fs::create_directories(s.fixture.home() / "data");
    s.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    s.run(u"maintenance.export"_s);
    QCOMPARE(s.fixture.dialogs.asked().last().text,
             u"全部标签和备注信息导出完毕！\r\n请查看本程序运行目录下的导出文件"_s);
    QCOMPARE(s.fixture.dialogs.asked().last().milliseconds, 10000);
    std::string exported;
    for (const auto& entry : fs::directory_iterator(s.fixture.home() / "data")) {
        if (entry.path().filename().string().starts_with("tag_memo_output_")) {
            exported = fileText(entry.path());
        }
    }
    QVERIFY(exported.find("文件Tag:<文件>+合同+2023\r\n") != std::string::npos);
    QVERIFY(exported.find("目录Tag:<目录>+合同\r\n") != std::string::npos);
}

}  // namespace qm::test

static const bool registered = qm::test::registerGuiTest<qm::test::FolderCommandsTest>();
#include "folder_commands_test.moc"
