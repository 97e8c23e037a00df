// The attachment panel on the real main window: adding through the file dialog with its
// refusals and the volume's size limit, opening from a private temporary copy with the question
// before anything that would run, deleting one and all, the search result list, and removals the
// platform refuses.
#include <sys/stat.h>
#include <QTreeWidgetItem>

#include "core/search/result_row.h"
#include "gui/objectdata/attachment_commands.h"
#include "gui/shell/control_names.h"
#include "gui/widgets/report_list.h"
#include "gui_test_support.h"
#include "object_data_window.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

namespace fs = std::filesystem;

QStringList attachmentNames(MainWindow& window) {
    QStringList names;
    for (int row = 0; row < window.attachments()->rowCount(); ++row) {
        names << window.attachments()->row(row)->text(0);
    }
    return names;
}

void doubleClickAttachment(MainWindow& window, int row) {
    ReportList* list = window.attachments();
    list->setCurrentItem(list->row(row));
    Q_EMIT list->itemDoubleClicked(list->row(row), 0);
}

AttachmentCommands& commandsOf(ObjectDataWindow& w) {
    return w.application().attachments();
}

}  // namespace

class ObjectDataAttachmentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addRefusesThenAttachesTheChosenFile();
    void tooLargeForTheVolumeNamesTheLimit();
    void openAsksBeforeRunning_data();
    void openAsksBeforeRunning();
    void copiesGoWhenTheWindowGoes();
    void deleteOneKeepsTheMarkOfATaggedFile();
    void deleteAllRemovesEveryStream();
    void searchResultRowShowsItsAttachments();
    void refusedWritesKeepTheListAndRow();
};

void ObjectDataAttachmentTest::addRefusesThenAttachesTheChosenFile() {
    ObjectDataWindow w;
    w.makeFile("host.txt");
    w.makeFile("other.txt");
    w.makeFile("源/report.pdf", "123456789");
    w.makeFile("源/空.txt", "");
    w.list();
    w.run("file.addAttachment");  // nothing selected: says so, asks nothing
    QCOMPARE(w.askedTexts(), QStringList{u"请先在文件列表中选定文件或文件夹。"_s});
    w.dialogs.clearAsked();
    w.select({"host.txt", "other.txt"});
    w.run("file.addAttachment");
    w.select({"源"});
    w.run("file.addAttachment");
    QCOMPARE(w.askedTexts(), (QStringList{u"请仅指定一个文件"_s, u"文件夹不能插入附件"_s}));
    w.select({"host.txt"});
    w.dialogs.clearAsked();
    w.run("file.addAttachment");  // the file dialog is cancelled
    QCOMPARE(w.dialogs.asked().size(), 1);
    QCOMPARE(w.dialogs.asked().front().kind, ScriptedDialogs::Kind::OpenFile);
    QVERIFY(!w.row("host.txt").marked);

    for (const char* source : {"源/report.pdf", "源/空.txt"}) {
        w.dialogs.queuePath(QString::fromStdString(w.at(source).string()));
        w.run("file.addAttachment");
    }
    QCOMPARE(w.stream("host.txt", "streamatt%report.pdf%%CBF43926"), "123456789");
    QCOMPARE(w.stream("host.txt", "streamatt%空.txt%%"), "");
    QCOMPARE(attachmentNames(w.window()), (QStringList{u"report.pdf"_s, u"空.txt"_s}));
    QCOMPARE(w.window().attachments()->row(0)->text(1), u"CBF43926"_s);
    QVERIFY(w.row("host.txt").marked);
    // The same file again replaces its stream and shows one row.
    w.dialogs.queuePath(QString::fromStdString(w.at("源/report.pdf").string()));
    w.run("file.addAttachment");
    QCOMPARE(attachmentNames(w.window()).size(), 2);
}

void ObjectDataAttachmentTest::tooLargeForTheVolumeNamesTheLimit() {
    ObjectDataWindow w;
    w.makeFile("host.txt");
    w.makeFile("源/big.bin", std::string(70000, 'x'));
    w.list();
    w.select({"host.txt"});
    w.dialogs.queuePath(QString::fromStdString(w.at("源/big.bin").string()));
    w.run("file.addAttachment");
    const QString said = w.askedTexts().last();
    QVERIFY2(said.startsWith(u"附件未能添加"_s), qPrintable(said));
    QVERIFY2(said.contains(u"约 4 KB"_s) || said.contains(u"65536 字节"_s), qPrintable(said));
    QVERIFY(w.window().attachments()->rowCount() == 0);
    QVERIFY(!w.row("host.txt").marked);
}

void ObjectDataAttachmentTest::openAsksBeforeRunning_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("asks");
    QTest::newRow("windows program") << u"tool.EXE"_s << QByteArray("data") << true;
    QTest::newRow("command file") << u"x.com"_s << QByteArray("data") << true;
    QTest::newRow("launcher") << u"app.desktop"_s << QByteArray("[Desktop Entry]") << true;
    QTest::newRow("appimage") << u"Tool.AppImage"_s << QByteArray("data") << true;
    QTest::newRow("shell script") << u"run.sh"_s << QByteArray("echo") << true;
    QTest::newRow("script by its first line") << u"setup"_s << QByteArray("#!/bin/sh\n") << true;
    QTest::newRow("program by its content") << u"prog"_s
                                            << QByteArray(
                                                   "\x7f"
                                                   "ELF\x02")
                                            << true;
    QTest::newRow("document") << u"说明.txt"_s << QByteArray("文字") << false;
}

void ObjectDataAttachmentTest::openAsksBeforeRunning() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, asks);
    ObjectDataWindow w;
    w.makeFile("host.txt");
    mustDo(
        w.attachmentStore().addBytes(w.at("host.txt"), name.toStdString(), content.toStdString()));
    w.list();
    w.select({"host.txt"});
    QCOMPARE(attachmentNames(w.window()), QStringList{name});
    QList<QUrl> opened;
    commandsOf(w).openUrl = [&opened](const QUrl& url) {
        opened << url;
        return true;
    };
    const QString question = u"该文件是可执行文件，运行该文件可能存在风险，确定要运行吗？"_s;
    if (asks) {
        w.dialogs.queueAnswer(MessageAnswer::Cancel);
        doubleClickAttachment(w.window(), 0);
        QCOMPARE(w.askedTexts(), QStringList{question});
        QVERIFY(opened.isEmpty());
        const fs::path temp = commandsOf(w).tempFolder();
        QVERIFY(temp.empty() || fs::is_empty(temp));
        w.dialogs.queueAnswer(MessageAnswer::Ok);
    }
    doubleClickAttachment(w.window(), 0);
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(w.askedTexts(), asks ? QStringList(2, question) : QStringList());
    const fs::path copy = opened.front().toLocalFile().toStdString();
    const fs::path temp = commandsOf(w).tempFolder();
    QCOMPARE(copy.parent_path(), temp);
    QCOMPARE(QString::fromStdString(copy.filename().string()), name);
    QCOMPARE(fs::status(temp).permissions() & fs::perms::all, fs::perms::owner_all);
    std::ifstream in(copy, std::ios::binary);
    QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), content.toStdString());
}

void ObjectDataAttachmentTest::copiesGoWhenTheWindowGoes() {
    fs::path temp;
    {
        ObjectDataWindow w;
        w.makeFile("host.txt");
        mustDo(w.attachmentStore().addBytes(w.at("host.txt"), "..", "x"));
        w.list();
        w.select({"host.txt"});
        QStringList opened;
        commandsOf(w).openUrl = [&opened](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        };
        doubleClickAttachment(w.window(), 0);
        QTRY_COMPARE(opened.size(), 1);
        temp = commandsOf(w).tempFolder();
        // A name that would climb out of the folder is made safe and stays inside it.
        QCOMPARE(fs::path(opened.front().toStdString()), temp / "_..");
        QVERIFY(fs::exists(temp));
    }
    QVERIFY(!temp.empty());
    QVERIFY(!fs::exists(temp));
}

void ObjectDataAttachmentTest::deleteOneKeepsTheMarkOfATaggedFile() {
    ObjectDataWindow w;
    w.makeFile("tagged.txt");
    w.makeFile("plain.txt");
    mustDo(w.store().writeFileRecord(w.at("tagged.txt"), "<文件>+甲"));
    for (const char* host : {"tagged.txt", "plain.txt"}) {
        mustDo(w.attachmentStore().addBytes(w.at(host), "a.txt", "a"));
    }
    w.list();
    for (const char* host : {"tagged.txt", "plain.txt"}) {
        QVERIFY(w.row(host).marked);
        w.select({host});
        w.run("attachments.deleteOne");  // no current attachment: nothing
        QCOMPARE(w.window().attachments()->rowCount(), 1);
        w.window().attachments()->setCurrentItem(w.window().attachments()->row(0));
        w.run("attachments.deleteOne");
        QCOMPARE(w.window().attachments()->rowCount(), 0);
        QCOMPARE(w.stream(host, "streamatt%a.txt%%E8B7BE43"), "<none>");
    }
    QVERIFY(w.row("tagged.txt").marked);
    QVERIFY(!w.row("plain.txt").marked);
    QVERIFY(w.dialogs.asked().isEmpty());
}

void ObjectDataAttachmentTest::deleteAllRemovesEveryStream() {
    ObjectDataWindow w;
    w.makeFile("host.txt");
    w.makeFile("other.txt");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        mustDo(w.attachmentStore().addBytes(w.at("host.txt"), name, name));
    }
    mustDo(w.memos().writeMemo(w.at("host.txt"), "备注"));
    w.list();
    w.select({"host.txt", "other.txt"});
    w.run("file.deleteAttachments");  // two rows: nothing, and the user is told why
    QCOMPARE(w.attachmentStore().list(w.at("host.txt")).value().size(), 3u);
    QCOMPARE(w.dialogs.asked().size(), 1);
    QCOMPARE(w.dialogs.asked().front().text, u"请仅指定一个文件"_s);
    w.dialogs.clearAsked();
    w.select({"host.txt"});
    QCOMPARE(w.window().attachments()->rowCount(), 3);
    w.run("file.deleteAttachments");
    QCOMPARE(w.attachmentStore().list(w.at("host.txt")).value().size(), 0u);
    QCOMPARE(w.window().attachments()->rowCount(), 0);
    QCOMPARE(w.memos().readMemo(w.at("host.txt")).value_or(""), "备注");
    QVERIFY(w.row("host.txt").marked);  // the memo is still there
    QVERIFY(w.dialogs.asked().isEmpty());
}

void ObjectDataAttachmentTest::searchResultRowShowsItsAttachments() {
    ObjectDataWindow w;
    w.makeFile("host.txt");
    std::filesystem::create_directories(w.at("夹"));
    mustDo(w.attachmentStore().addBytes(w.at("host.txt"), "a.txt", "a"));
    w.window().searchResults()->results()->setRows(
        {fileRow(w.at("host.txt").string(), "", std::nullopt),
         folderRow(w.at("夹").string(), "", std::nullopt)});
    w.selectResults({0});
    QCOMPARE(attachmentNames(w.window()), QStringList{u"a.txt"_s});
    w.selectResults({1});
    QCOMPARE(w.window().attachments()->rowCount(), 0);
    w.selectResults({0});
    w.run("file.deleteAttachments");
    QCOMPARE(w.attachmentStore().list(w.at("host.txt")).value().size(), 0u);
    QVERIFY(!w.window().searchResults()->results()->rowAt(0).marked);
}

void ObjectDataAttachmentTest::refusedWritesKeepTheListAndRow() {
    ObjectDataWindow w;
    w.makeFile("host.txt");
    w.makeFile("源/new.txt", "new");
    mustDo(w.attachmentStore().addBytes(w.at("host.txt"), "a.txt", "a"));
    w.list();
    w.select({"host.txt"});
    w.failingStreams->setRule(failOn(Op::Remove, "host.txt"));
    w.window().attachments()->setCurrentItem(w.window().attachments()->row(0));
    w.run("attachments.deleteOne");
    QCOMPARE(attachmentNames(w.window()), QStringList{u"a.txt"_s});
    QCOMPARE(w.stream("host.txt", "streamatt%a.txt%%E8B7BE43"), "a");
    QVERIFY(w.askedTexts().last().startsWith(u"删除失败"_s));
    QVERIFY(w.askedTexts().last().contains(u"没有权限访问该对象。"_s));

    w.failingStreams->setRule(failOn(Op::Write, "host.txt"));
    w.dialogs.queuePath(QString::fromStdString(w.at("源/new.txt").string()));
    w.run("file.addAttachment");
    QCOMPARE(attachmentNames(w.window()), QStringList{u"a.txt"_s});
    QVERIFY(w.askedTexts().last().contains(QString::fromStdString(w.at("host.txt").string())));
    QVERIFY(w.row("host.txt").marked);

    // Deleting all: the attachment the volume would not let go stays listed and is named.
    w.failingStreams->setRule(failOn(Op::Remove, "host.txt"));
    w.run("file.deleteAttachments");
    QCOMPARE(attachmentNames(w.window()), QStringList{u"a.txt"_s});
    QVERIFY(w.askedTexts().last().startsWith(u"附件未能全部删除"_s));
    QVERIFY(w.row("host.txt").marked);

    // Opening: an attachment that cannot be read is not opened, and the user is told why.
    w.failingStreams->setRule(failOn(Op::Read, "host.txt"));
    QList<QUrl> opened;
    commandsOf(w).openUrl = [&opened](const QUrl& url) {
        opened << url;
        return true;
    };
    doubleClickAttachment(w.window(), 0);
    QVERIFY(opened.isEmpty());
    QVERIFY(w.askedTexts().last().startsWith(u"附件无法打开"_s));
    QVERIFY(w.askedTexts().last().contains(u"没有权限访问该对象。"_s));
}

static const bool registered = registerGuiTest<ObjectDataAttachmentTest>();

}  // namespace qm::test

#include "object_data_attachment_test.moc"
