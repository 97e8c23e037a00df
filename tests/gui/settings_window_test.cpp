// The settings window driven by its control names: every control stores its value in config.ini
// (GBK, the sections and keys the program reads) and applies it at once; the key editor; the
// dictionary buttons with encryption and decryption.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "core/dictionary/tag_dictionary.h"
#include "core/dictionary/tag_record.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/settings/config.h"
#include "core/settings/key_bindings.h"
#include "gui/settings/settings_names.h"
#include "gui/settings/settings_setup.h"
#include "gui/settings/settings_window.h"
#include "gui/shell/guard_status.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/status_bar.h"
#include "gui/tags/dictionary_startup.h"
#include "gui/views/object_list_view.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/skins.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

// Answers for systemctl --user: the unit runs once enabled; a refusal when asked to.
struct AnsweringServices final : UserServices {
    bool active = false;
    bool refuse = false;
    QStringList calls;
    Result<void> setEnabled(std::string_view unit, bool enabled) override {
        calls << QString::fromStdString((enabled ? "enable " : "disable ") + std::string(unit));
        if (refuse) {
            return fail(ErrorCode::Io, "systemctl: Failed to connect to bus");
        }
        active = enabled;
        return {};
    }
    bool isActive(std::string_view) override { return active; }
};

// A window with its settings area and a real tag dictionary in the program folder.
struct SettingsFixture {
    WindowFixture fixture;
    std::unique_ptr<FileIo> io = makeSystemFileIo();
    TagDictionary* dictionary = nullptr;
    SettingsSetup* setup = nullptr;
    MainWindow* window = nullptr;
    bool opened = false;

    SettingsFixture() {
        createEmptyDictionary();
        window = &fixture.build();
        dictionary = &fixture.application().dictionary().dictionary();
        setup = &fixture.application().settings();
        window->startUp();
        opened = dictionary->isStored();
    }
    void createEmptyDictionary() {
        TagDatabaseOptions options;
        options.kdf = sealed::KdfLimits::minimum();
        TagDictionary created(*io, dictionary::databasePath(fixture.home()), options);
        if (!created.open("")) {
            qFatal("cannot prepare the tag dictionary of the test");
        }
    }
    SettingsWindow* open() {
        window->menus().entry(u"settings.open"_s)->trigger();
        return window->findChild<SettingsWindow*>(settings_ui::kWindow);
    }
    template <typename T>
    T* control(const QString& name) {
        return setup->settingsWindow()->findChild<T*>(name);
    }
    // config.ini as stored: GBK bytes, decoded for comparison.
    QString configText() const {
        auto bytes = io->readFile(fixture.home() / "config.ini");
        return QString::fromStdString(codepage::decode(bytes.value_or("")));
    }
    QString lastMessage() const {
        const auto& asked = fixture.dialogs.asked();
        return asked.isEmpty() ? QString() : asked.back().text;
    }
};

}  // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { applySkin(0); }
    void opensFromTheMenuWithItsPages();
    void tabsShowOnePageAtATime();
    void keyTextsShowWhole();
    void everyControlIsStoredAndApplied();
    void openingFillsFromTheSettings();
    void keyEditorWritesWhatItShows();
    void encryptAndDecryptAskForThePassword();
    void exportClearAndImport();
    void guardSwitchRunsTheUnitAndTheStatusBarSaysSo();
};

void SettingsWindowTest::opensFromTheMenuWithItsPages() {
    SettingsFixture f;
    QVERIFY(f.opened);
    QVERIFY(f.window->menus().entry(u"settings.open"_s)->isEnabled());
    SettingsWindow* settings = f.open();
    QVERIFY(settings);
    QVERIFY(settings->isVisible());
    QVERIFY(!settings->isModal());
    QCOMPARE(settings->size(), SettingsWindow::kSize);
    auto* pages = f.control<QTabWidget>(settings_ui::kPages);
    QStringList titles;
    for (int i = 0; i < pages->count(); ++i) {
        titles << pages->tabText(i);
    }
    QCOMPARE(titles, (QStringList{u"数据库"_s, u"按键"_s, u"杂项"_s, u"自定义按键"_s}));
    auto* items = f.control<QListWidget>(settings_ui::kRollUpItems);
    const std::pair<int, int> itemToPage[] = {{1, 3}, {2, 2}, {0, 0}};
    for (const auto& [item, page] : itemToPage) {
        items->setCurrentRow(item);
        QCOMPARE(pages->currentIndex(), page);
    }
    for (QWidget* child : settings->findChildren<QWidget*>()) {
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(u"qt_"_s)) {
            QVERIFY2(!child->accessibleName().isEmpty(), qPrintable(child->objectName()));
        }
    }
    QCOMPARE(f.open(), settings);  // a second open brings the same window forward
}

// Leaving a page that holds the focus must not let another page take over the one chosen.
void SettingsWindowTest::tabsShowOnePageAtATime() {
    SettingsFixture f;
    SettingsWindow* settings = f.open();
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    auto* pages = f.control<QTabWidget>(settings_ui::kPages);
    auto* tabs = pages->findChild<QTabBar*>();
    const auto clickTab = [tabs](int index) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    };
    clickTab(1);
    QCOMPARE(pages->currentIndex(), 1);
    auto* enable = f.control<QCheckBox>(settings_ui::enableCheckName(QString::fromUtf8(
        config::kKeyEnableNames[0].data(), qsizetype(config::kKeyEnableNames[0].size()))));
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(5, enable->height() / 2));
    QVERIFY(enable->isChecked());
    clickTab(3);
    QCOMPARE(pages->currentIndex(), 3);
    QCOMPARE(tabs->currentIndex(), 3);
    for (int page = 0; page < pages->count(); ++page) {
        QCOMPARE(pages->widget(page)->isVisible(), page == 3);
    }
}

// Every key text of the page "按键" gets the width of its whole text at the window's size.
void SettingsWindowTest::keyTextsShowWhole() {
    SettingsFixture f;
    SettingsWindow* settings = f.open();
    auto* pages = f.control<QTabWidget>(settings_ui::kPages);
    pages->setCurrentIndex(SettingsWindow::KeysPage);
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    const QList<QLabel*> keyTexts =
        pages->widget(SettingsWindow::KeysPage)->findChildren<QLabel*>(u"按键文本"_s);
    QCOMPARE(keyTexts.size(), 8);
    QStringList shown;
    for (QLabel* text : keyTexts) {
        shown << text->text();
        const int needed = text->fontMetrics().horizontalAdvance(text->text()) +
                           2 * text->frameWidth() + 2 * text->margin();
        QVERIFY2(text->contentsRect().width() + 2 * text->frameWidth() >= needed,
                 qPrintable(text->text()));
        QVERIFY2(text->width() >= text->sizeHint().width(), qPrintable(text->text()));
    }
    QVERIFY(shown.contains(u"CTRL + 1（2、3、4...9）"_s));
}

void SettingsWindowTest::everyControlIsStoredAndApplied() {
    SettingsFixture f;
    f.open();
    auto* skins = f.control<QComboBox>(settings_ui::kSkinCombo);
    skins->setCurrentIndex(2);
    Q_EMIT skins->activated(2);
    QCOMPARE(appliedSkin(), 2);

    f.control<QSlider>(settings_ui::kFontSlider)->setValue(7);
    QCOMPARE(f.window->state().fontSize, 12);
    QCOMPARE(f.window->fileList()->font().pointSize(), 12);
    QCOMPARE(f.window->tagTree()->font().pointSize(), 12);
    QCOMPARE(f.control<QLabel>(settings_ui::kFontLabel)->font().pointSize(), 12);

    f.control<QLineEdit>(settings_ui::kSearchPathsEdit)->setText(u"/srv/文档:/home/a"_s);
    f.control<QPushButton>(settings_ui::kSaveSearchPathsButton)->click();
    QCOMPARE(f.lastMessage(), u"保存完成"_s);

    QVERIFY(f.window->state().addParentTags);
    f.control<QCheckBox>(settings_ui::kParentTagsCheck)->click();
    QVERIFY(!f.window->state().addParentTags);
    f.control<QCheckBox>(settings_ui::kPreviewCheck)->click();
    for (std::string_view key : config::kKeyEnableNames) {
        f.control<QCheckBox>(settings_ui::enableCheckName(QString::fromUtf8(key)))->click();
    }

    const QString text = f.configText();
    for (const QString& line :
         {u"[皮肤]"_s, u"皮肤=2"_s, u"[字体]"_s, u"字体大小=12"_s, u"[杂项]"_s,
          u"默认搜索路径=/srv/文档:/home/a"_s, u"是否一并添加上级标签=假"_s, u"是否预览图片=0"_s}) {
        QVERIFY2(text.contains(line + u"\r\n"_s), qPrintable(line));
    }
    for (std::string_view key : config::kKeyEnableNames) {
        QVERIFY(text.contains(QString::fromUtf8(key) + u"=1\r\n"_s));
    }
    // Stored as GBK bytes.
    auto raw = f.io->readFile(f.fixture.home() / "config.ini");
    QVERIFY(raw->find(codepage::encode("是否预览图片=0")) != std::string::npos);
    QVERIFY(!codepage::hasEscapes(codepage::decode(*raw)));
}

void SettingsWindowTest::openingFillsFromTheSettings() {
    SettingsFixture f;
    f.fixture.writeConfig(
        "[杂项]\r\n默认搜索路径=/x:/y\r\n是否预览图片=0\r\n[皮肤]\r\n皮肤=3\r\n[快捷键]\r\n"
        "编辑当前标签=F2\r\n");
    f.window->state().addParentTags = false;
    f.open();
    QCOMPARE(f.control<QLineEdit>(settings_ui::kSearchPathsEdit)->text(), u"/x:/y"_s);
    QVERIFY(!f.control<QCheckBox>(settings_ui::kPreviewCheck)->isChecked());
    QVERIFY(!f.control<QCheckBox>(settings_ui::kParentTagsCheck)->isChecked());
    QCOMPARE(f.control<QComboBox>(settings_ui::kSkinCombo)->currentIndex(), 3);
    QCOMPARE(appliedSkin(), 3);
    auto* list = f.control<ReportList>(settings_ui::kKeyList);
    QCOMPARE(list->rowCount(), keys::kActionCount);
    QCOMPARE(list->row(8)->text(0), u"编辑当前标签"_s);
    QCOMPARE(list->row(8)->text(1), u"F2"_s);
    QCOMPARE(f.control<QLabel>(settings_ui::kSummaryLabel)->text(), u"您已创建了 0 个标签"_s);
}

void SettingsWindowTest::keyEditorWritesWhatItShows() {
    SettingsFixture f;
    f.open();
    auto* list = f.control<ReportList>(settings_ui::kKeyList);
    auto* box = f.control<QLineEdit>(settings_ui::kKeyBox);
    list->setCurrentItem(list->row(5));
    Q_EMIT list->itemClicked(list->row(5), 0);
    QTest::keyPress(box, Qt::Key_Control);
    QTest::keyPress(box, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyRelease(box, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(box->text(), u"Ctrl + Q"_s);
    QCOMPARE(list->row(5)->text(1), u"Ctrl + Q"_s);

    list->setCurrentItem(list->row(0));
    QTest::keyPress(box, Qt::Key_Control);
    QTest::keyRelease(box, Qt::Key_Control);
    QCOMPARE(box->text(), u"无"_s);
    QCOMPARE(list->row(0)->text(1), u"无"_s);

    QTest::keyPress(box, Qt::Key_Control);
    QTest::keyPress(box, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyRelease(box, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(f.lastMessage(), u"暂时不能将符号<+>设为快捷键"_s);
    QCOMPARE(box->text(), QString());
    QCOMPARE(list->row(0)->text(1), QString());

    f.control<QPushButton>(settings_ui::kSaveKeysButton)->click();
    QCOMPARE(f.lastMessage(), u"保存快捷键设置完毕，但需要重启程序才能生效！"_s);
    const auto entries = f.window->config().sectionEntries(config::kHotkeysSection);
    QCOMPARE(int(entries.size()), keys::kActionCount);
    QCOMPARE(entries[5].second, "Ctrl + Q");
    QCOMPARE(entries[0].second, "");
}

void SettingsWindowTest::encryptAndDecryptAskForThePassword() {
    SettingsFixture f;
    f.open();
    auto* encrypt = f.control<QCheckBox>(settings_ui::kEncryptCheck);
    const auto encrypted = [&f] { return f.dictionary->database().isEncrypted().value_or(false); };
    struct Attempt {
        QList<std::optional<QString>> inputs;
        bool confirm;
        bool encryptedAfter;
        QString message;
    };
    const Attempt toEncrypt[] = {
        {{u"abc"_s, u"abd"_s}, true, false, u"两次输入的密码不一致，数据库未加密。"_s},
        {{u""_s}, true, false, QString()},
        {{}, false, false, QString()},
        {{u"秘密"_s, u"秘密"_s}, true, true, u"数据库加密成功！关闭软件后再次打开需要输入密码。"_s},
    };
    for (const Attempt& attempt : toEncrypt) {
        f.fixture.dialogs.clearAsked();
        f.fixture.dialogs.queueAnswer(attempt.confirm ? MessageAnswer::Ok : MessageAnswer::Cancel);
        for (const auto& input : attempt.inputs) {
            f.fixture.dialogs.queueInput(input);
        }
        encrypt->click();
        QCOMPARE(encrypted(), attempt.encryptedAfter);
        QCOMPARE(encrypt->isChecked(), attempt.encryptedAfter);
        if (!attempt.message.isEmpty()) {
            QCOMPARE(f.lastMessage(), attempt.message);
        }
    }
    QVERIFY(f.dictionary->database().checkPassword("秘密").has_value());
    const Attempt toDecrypt[] = {
        {{u"错误"_s}, true, true, u"密码错误。"_s},
        {{u""_s}, true, true, u"数据库已加密，密码参数不能省略！"_s},
        {{}, false, true, QString()},
        {{u"秘密"_s}, true, false, u"数据库取消加密成功！"_s},
    };
    for (const Attempt& attempt : toDecrypt) {
        f.fixture.dialogs.clearAsked();
        f.fixture.dialogs.queueAnswer(attempt.confirm ? MessageAnswer::Ok : MessageAnswer::Cancel);
        for (const auto& input : attempt.inputs) {
            f.fixture.dialogs.queueInput(input);
        }
        encrypt->click();
        QCOMPARE(encrypted(), attempt.encryptedAfter);
        QCOMPARE(encrypt->isChecked(), attempt.encryptedAfter);
        if (!attempt.message.isEmpty()) {
            QVERIFY2(f.lastMessage().startsWith(attempt.message), qPrintable(f.lastMessage()));
        }
    }
}

void SettingsWindowTest::exportClearAndImport() {
    SettingsFixture f;
    QVERIFY(f.dictionary->addTopLevelTag("项目").has_value());
    QVERIFY(f.dictionary->addTopLevelTag("合同").has_value());
    f.open();
    auto* summary = f.control<QLabel>(settings_ui::kSummaryLabel);
    QCOMPARE(summary->text(), u"您已创建了 2 个标签"_s);

    f.control<QPushButton>(settings_ui::kExportButton)->click();
    QCOMPARE(f.lastMessage(), u"导出完毕！"_s);
    auto text = f.io->readFile(dictionary::textFilePath(f.fixture.home()));
    QVERIFY(text.has_value());
    QCOMPARE(codepage::decode(*text), "父ID,本ID,标签内容\r\n-1,0,项目\r\n-1,1,合同\r\n");

    f.control<QPushButton>(settings_ui::kClearButton)->click();  // unanswered: Cancel
    const auto& question = f.fixture.dialogs.asked().back();
    QVERIFY2(question.text.contains(u"中的全部 2 个标签"_s), qPrintable(question.text));
    QVERIFY(question.cancelByDefault);
    QCOMPARE(f.dictionary->tree().size(), 2);
    f.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    f.control<QPushButton>(settings_ui::kClearButton)->click();
    QCOMPARE(f.lastMessage(), u"标签数据库已经全部清空！"_s);
    QCOMPARE(f.dictionary->tree().size(), 0);
    QCOMPARE(summary->text(), u"您已创建了 0 个标签"_s);

    f.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    f.fixture.dialogs.queueAnswer(MessageAnswer::Cancel);
    f.control<QPushButton>(settings_ui::kImportButton)->click();
    QCOMPARE(f.dictionary->tree().size(), 0);  // a cancelled question imports nothing

    f.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    f.fixture.dialogs.queueAnswer(MessageAnswer::Ok);
    f.control<QPushButton>(settings_ui::kImportButton)->click();
    QCOMPARE(f.lastMessage(), u"导入结束，请重启软件！"_s);
    QCOMPARE(f.dictionary->tree().size(), 2);
    QCOMPARE(summary->text(), u"您已创建了 2 个标签"_s);
}

static const bool registered = registerGuiTest<SettingsWindowTest>();

void SettingsWindowTest::guardSwitchRunsTheUnitAndTheStatusBarSaysSo() {
    SettingsFixture f;
    auto services = std::make_unique<AnsweringServices>();
    AnsweringServices& answers = *services;
    f.window->state().userServices = std::move(services);
    GuardStatus* status = installGuardStatus(*f.window->status(), answers);
    QCOMPARE(status->text(), u"自动修复：未运行"_s);
    f.open();
    auto* guard = f.control<QCheckBox>(settings_ui::kGuardCheck);
    QVERIFY(!guard->isChecked());
    guard->click();
    QCOMPARE(answers.calls, QStringList{u"enable quillmark-guard.service"_s});
    QVERIFY(guard->isChecked());
    QCOMPARE(status->text(), u"自动修复：运行中"_s);

    answers.refuse = true;
    guard->click();
    QVERIFY(guard->isChecked());  // the unit still runs: the switch says so
    QVERIFY2(f.lastMessage().startsWith(u"无法停用自动修复："_s), qPrintable(f.lastMessage()));
    QCOMPARE(status->text(), u"自动修复：运行中"_s);

    f.control<QLineEdit>(settings_ui::kGuardFoldersEdit)->setText(u"/srv/文档:/home/a"_s);
    f.control<QPushButton>(settings_ui::kSaveGuardFoldersButton)->click();
    QVERIFY2(f.configText().contains(u"守护文件夹=/srv/文档:/home/a"_s),
             qPrintable(f.configText()));
}

}  // namespace qm::test

#include "settings_window_test.moc"
