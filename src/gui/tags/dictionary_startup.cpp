#include "gui/tags/dictionary_startup.h"

#include "core/dictionary/tag_record.h"
#include "core/platform/log.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/main_window.h"

namespace qm {

namespace {

QList<QStandardItem*> itemsFor(const TagNode& node) {
    auto* item = new QStandardItem(QString::fromStdString(node.text()));
    item->setCheckable(true);
    item->setEditable(false);
    item->setData(node.id(), Qt::UserRole);
    for (int row = 0; row < node.childCount(); ++row) {
        item->appendRow(itemsFor(*node.child(row)));
    }
    return {item};
}

}  // namespace

DictionaryStartup::DictionaryStartup(AppState& state, Dialogs& dialogs)
    : m_dialogs(dialogs),
      m_dictionary(std::make_unique<TagDictionary>(
          state.files(), dictionary::databasePath(state.programFolder()))) {}

void DictionaryStartup::install(MainWindow& window) {
    // The first run creates the database through the same open that later runs use.
    window.hooks().onFirstRun = [] {};
    window.hooks().openTagDatabase = [this, &window] { open(window); };
    window.hooks().fillTagTree = [this, &window] { fill(window); };
    window.hooks().closeTagDatabase = [this] { m_dictionary->close(); };
}

void DictionaryStartup::open(MainWindow& window) {
    if (m_dictionary->database().exists() &&
        m_dictionary->database().isEncrypted().value_or(false)) {
        auto answer = m_dialogs.inputSecret(&window, QStringLiteral("输入密码"),
                                            QStringLiteral("数据库已被加密，请输入密码！"));
        m_password = answer ? answer->toUtf8().toStdString() : std::string();
    }
    // A wrong or missing password leaves the dictionary closed: the tree stays empty and edits
    // against it are refused rather than lost.
    if (auto opened = m_dictionary->open(m_password); !opened) {
        logError("the tag dictionary was not opened", opened.error());
    }
}

void DictionaryStartup::fill(MainWindow& window) {
    m_model.clear();
    const TagNode& root = m_dictionary->tree().root();
    for (int row = 0; row < root.childCount(); ++row) {
        m_model.appendRow(itemsFor(*root.child(row)));
    }
    window.setTagTreeModel(&m_model);
    window.showTagCount();
}

}  // namespace qm
