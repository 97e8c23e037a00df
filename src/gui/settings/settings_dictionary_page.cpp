// The page "数据库" of the settings window: password protection, export to and import from
// data/taglist.txt, clearing, and the tag count. A password is asked twice before it encrypts,
// and the current one before protection is removed: a wrong or empty answer changes nothing.
#include <QCheckBox>
#include <QLabel>

#include "core/dictionary/sealed_file.h"
#include "core/dictionary/tag_dictionary.h"
#include "core/dictionary/tag_record.h"
#include "gui/dialogs/dialogs.h"
#include "gui/settings/settings_window.h"
#include "gui/shell/app_state.h"
#include "gui/shell/error_text.h"
#include "gui/shell/window_services.h"

namespace qm {

namespace {

const QString kPasswordTitle = QStringLiteral("输入密码：");

// A password answer held only as long as needed.
struct Secret {
    std::string text;
    ~Secret() { sealed::wipe(text); }
};

}  // namespace

bool SettingsWindow::dictionaryReady() {
    if (m_dictionary && m_dictionary->isStored()) {
        return true;
    }
    tell(errorText(Error{ErrorCode::NotOpen, {}}));
    return false;
}

void SettingsWindow::showSummary() {
    const int count = m_dictionary ? m_dictionary->tree().size() : 0;
    m_summary->setText(QStringLiteral("您已创建了 %1 个标签").arg(count));
    const bool encrypted = m_dictionary && m_dictionary->database().exists() &&
                           m_dictionary->database().isEncrypted().value_or(false);
    m_encrypt->setChecked(encrypted);
}

void SettingsWindow::encryptClicked(bool checked) {
    checked ? encrypt() : decrypt();
    showSummary();  // the box always shows what the file is
}

void SettingsWindow::encrypt() {
    Dialogs& dialogs = m_services.dialogs();
    if (!dialogs.confirm(this, QStringLiteral("设置"), QStringLiteral("确认要加密数据库吗？"))) {
        return;
    }
    Secret first{
        dialogs
            .inputSecret(this, kPasswordTitle, QStringLiteral("请输入密码，将以此密码加密数据库！"))
            .value_or(QString())
            .toStdString()};
    if (first.text.empty()) {
        return;
    }
    Secret again{dialogs.inputSecret(this, kPasswordTitle, QStringLiteral("请再次输入密码："))
                     .value_or(QString())
                     .toStdString()};
    if (again.text != first.text) {
        tell(QStringLiteral("两次输入的密码不一致，数据库未加密。"));
        return;
    }
    if (!dictionaryReady()) {
        return;
    }
    if (auto set = m_dictionary->setPassword(first.text); !set) {
        tell(QStringLiteral("标签数据库加密失败\n") + errorText(set.error()));
        return;
    }
    tell(QStringLiteral("数据库加密成功！关闭软件后再次打开需要输入密码。"));
}

bool SettingsWindow::passwordAccepted(const QString& prompt) {
    Secret given{m_services.dialogs()
                     .inputSecret(this, kPasswordTitle, prompt)
                     .value_or(QString())
                     .toStdString()};
    if (given.text.empty()) {
        tell(QStringLiteral("数据库已加密，密码参数不能省略！"));
        return false;
    }
    if (auto checked = m_dictionary->database().checkPassword(given.text); !checked) {
        tell(errorText(checked.error()));
        return false;
    }
    return true;
}

void SettingsWindow::decrypt() {
    if (!m_services.dialogs().confirm(this, QStringLiteral("设置"),
                                      QStringLiteral("您确认取消数据库加密？"))) {
        return;
    }
    if (!m_dictionary || !m_dictionary->isStored()) {
        tell(QStringLiteral("请关闭软件再重新打开，输入正确密码后再取消加密！"));
        return;
    }
    if (!passwordAccepted(QStringLiteral("请输入当前密码以取消加密："))) {
        return;
    }
    if (auto set = m_dictionary->setPassword(""); !set) {
        tell(QStringLiteral("标签数据库取消加密失败\n") + errorText(set.error()));
        return;
    }
    tell(QStringLiteral("数据库取消加密成功！"));
}

void SettingsWindow::exportDictionary() {
    if (!dictionaryReady()) {
        return;
    }
    if (m_dictionary->database().isEncryptedOpen() &&
        !passwordAccepted(QStringLiteral("数据库已加密，请输入密码以便继续..."))) {
        return;
    }
    const auto file = dictionary::textFilePath(m_services.state().programFolder());
    if (auto written = m_dictionary->exportTextFile(file); !written) {
        tell(QStringLiteral("TXT文件创建或打开失败！\n") + errorText(written.error()));
        return;
    }
    tell(QStringLiteral("数据库已写出，请查看相应TXT文件。"));
    tell(QStringLiteral("导出完毕！"));
}

void SettingsWindow::importDictionary() {
    Dialogs& dialogs = m_services.dialogs();
    if (!dialogs.confirm(this, QStringLiteral("设置"),
                         QStringLiteral("导入的数据会覆盖原数据，要继续吗？")) ||
        !dialogs.confirm(this, QStringLiteral("设置"),
                         QStringLiteral("请将待导入数据以<taglist.txt>命名，放置在本软件数据库"
                                        "文件同文件夹下，就绪了吗？")) ||
        !dictionaryReady()) {
        return;
    }
    const auto file = dictionary::textFilePath(m_services.state().programFolder());
    if (auto imported = m_dictionary->importTextFile(file); !imported) {
        tell(errorText(imported.error()));
        return;
    }
    // The dictionary holds the imported tags now; the tree shows them rather than stale items.
    if (m_services.hooks().fillTagTree) {
        m_services.hooks().fillTagTree();
    }
    showSummary();
    tell(QStringLiteral("导入结束，请重启软件！"));
}

void SettingsWindow::clearDictionary() {
    if (!dictionaryReady()) {
        return;
    }
    const QString question =
        QStringLiteral("确定要清空标签数据库<%1>中的全部 %2 个标签吗？这一操作无法撤销！")
            .arg(QString::fromStdString(m_dictionary->database().file().string()))
            .arg(m_dictionary->tree().size());
    if (!m_services.dialogs().confirmDestructive(this, QStringLiteral("设置"), question)) {
        return;
    }
    if (auto cleared = m_dictionary->clearDatabase(); !cleared) {
        tell(errorText(cleared.error()));
        return;
    }
    if (m_services.hooks().fillTagTree) {
        m_services.hooks().fillTagTree();
    }
    showSummary();
    tell(QStringLiteral("标签数据库已经全部清空！"));
}

}  // namespace qm
