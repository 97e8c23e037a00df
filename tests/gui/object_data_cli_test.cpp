// A new user's round trip through the window alone, on the local disk and on a mounted NTFS
// image: tag a file by name, write its memo, attach a file; then quillmark-cli reads back the
// same record, memo and attachment the window wrote.
#include <nlohmann/json.hpp>

#include "gui/shell/control_names.h"
#include "gui/widgets/report_list.h"
#include "gui_test_support.h"
#include "object_data_window.h"
#include "support/cli_runner.h"
#include "support/test_volume.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace fs = std::filesystem;

class ObjectDataCliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cliReadsWhatTheWindowWrote_data();
    void cliReadsWhatTheWindowWrote();
};

void ObjectDataCliTest::cliReadsWhatTheWindowWrote_data() {
    QTest::addColumn<int>("volume");
    QTest::newRow("ext4") << static_cast<int>(VolumeKind::Ext4);
    QTest::newRow("ntfs") << static_cast<int>(VolumeKind::NtfsXattr);
}

void ObjectDataCliTest::cliReadsWhatTheWindowWrote() {
    QFETCH(int, volume);
    fs::path root;
    QTemporaryDir local;
    if (volume == static_cast<int>(VolumeKind::Ext4)) {
        root = fs::canonical(local.path().toStdString());
    } else {
        std::string whyNot;
        const auto mounted = volumeRoot(VolumeKind::NtfsXattr, &whyNot);
        if (!mounted) {
            QM_VOLUME_UNAVAILABLE(whyNot);
        }
        root = *mounted / "窗口往返";
        fs::remove_all(root);
        fs::create_directories(root);
    }
    const auto cli = builtCli();
    QVERIFY2(cli, "quillmark-cli is not built");
    ObjectDataWindow w(root);
    w.makeFile("报告.txt", "正文");
    w.makeFile("源/附件.txt", "123456789");
    w.checkTags({u"甲"_s}, {u"甲"_s});
    w.list();
    w.select({"报告.txt"});
    w.run("file.renameByTags");
    const std::string renamed = "报告-QM[#甲].txt";
    QVERIFY(fs::exists(w.at(renamed)));
    w.select({renamed});
    w.window().memoEdit()->setPlainText(u"第一行\n第二行"_s);
    w.click(ui::kSaveMemoButton);
    w.dialogs.queuePath(QString::fromStdString(w.at("源/附件.txt").string()));
    w.run("file.addAttachment");
    // The save's notice and the file dialog; nothing failed.
    QCOMPARE(w.askedTexts(), (QStringList{u"保存完毕。"_s, u"所有文件 (*)"_s}));

    QTemporaryDir scratch;
    const fs::path home = w.window().state().programFolder();
    const CliRun text =
        runCli(*cli, home, {"show", w.at(renamed).string()}, scratch.path().toStdString());
    QCOMPARE(text.status, 0);
    QCOMPARE(text.out, w.at(renamed).string() + "\t<文件>+甲\n");
    const CliRun json = runCli(*cli, home, {"--json", "show", w.at(renamed).string()},
                               scratch.path().toStdString());
    QCOMPARE(json.status, 0);
    const auto shown = nlohmann::json::parse(json.out).at(0);
    QCOMPARE(shown.at("record").get<std::string>(), "<文件>+甲+");
    QCOMPARE(shown.at("memo").get<std::string>(), "第一行\r\n第二行");
    QCOMPARE(shown.at("attachments").at(0).at("name").get<std::string>(), "附件.txt");
    QCOMPARE(shown.at("attachments").at(0).at("crc").get<std::string>(), "CBF43926");
    // The window shows the same.
    QCOMPARE(w.row(renamed).tags, "<文件>+甲");
    QCOMPARE(w.window().attachments()->rowCount(), 1);
    QCOMPARE(w.window().attachments()->row(0)->text(1), u"CBF43926"_s);
    if (volume != static_cast<int>(VolumeKind::Ext4)) {
        fs::remove_all(root);
    }
}

static const bool registered = registerGuiTest<ObjectDataCliTest>();

}  // namespace qm::test

#include "object_data_cli_test.moc"
