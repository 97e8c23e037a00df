#include "gui/tags/dictionary_startup.h"

#include <QTreeView>

#include "core/dictionary/tag_record.h"
#include "core/platform/log.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/error_text.h"
#include "gui/shell/window_services.h"

namespace qm {

DictionaryStartup::DictionaryStartup(AppState& state, Dialogs& dialogs, TagDatabaseOptions options)
    : m_dialogs(dialogs),
      m_dictionary(std::make_unique<TagDictionary>(
          state.files(), dictionary::databasePath(state.programFolder()), options)),
      m_model(std::make_unique<TagTreeModel>(*m_dictionary)) {}

// The window may outlive this object (tests): its tree lets go of the model first.
DictionaryStartup::~DictionaryStartup() {
    if (m_controller) {
        QTreeView* tree = m_controller->tree();
        delete m_controller;
        tree->setModel(nullptr);
    }
}

void DictionaryStartup::install(const WindowServices& services) {
    m_controller = new TagTreeController(services, *m_model, m_dialogs);
    // The first run creates the database through the same open that later runs use.
    services.hooks().onFirstRun = [] {};
    services.hooks().openTagDatabase = [this, services] { open(services); };
    services.hooks().fillTagTree = [this] { fill(); };
    services.hooks().clearTagChecks = [this] { m_model->clearAllChecks(); };
    services.hooks().closeTagDatabase = [this] { m_dictionary->close(); };
    m_controller->setUnlockAction([this, services] { unlock(services); });
}

bool DictionaryStartup::askPassword(const WindowServices& services) {
    auto answer = m_dialogs.inputSecret(&services.window(), QStringLiteral("输入密码"),
                                        QStringLiteral("数据库已被加密，请输入密码！"));
    m_password = answer ? answer->toUtf8().toStdString() : std::string();
    return answer.has_value();
}

void DictionaryStartup::open(const WindowServices& services) {
    if (m_dictionary->database().exists() &&
        m_dictionary->database().isEncrypted().value_or(false)) {
        askPassword(services);
    }
    // A wrong password or a damaged file leaves the dictionary closed: the tree says so and
    // refuses edits rather than showing changes that would be lost.
    if (auto opened = m_dictionary->open(m_password); !opened) {
        logError("the tag dictionary was not opened", opened.error());
    }
}

void DictionaryStartup::unlock(const WindowServices& services) {
    if (m_dictionary->isStored()) {
        return;
    }
    // A damaged plain file has no password to ask for; it is only read again.
    const bool sealed = m_dictionary->database().isEncrypted().value_or(false);
    if (sealed && !askPassword(services)) {
        return;
    }
    if (auto opened = m_dictionary->open(m_password); !opened) {
        logError("the tag dictionary was not opened", opened.error());
        MessageRequest request{common_text::errorTitle(), errorText(opened.error()),
                               MessageIcon::Error};
        request.details = errorDetails(opened.error());
        m_dialogs.message(&services.window(), request);
    }
    fill();
}

void DictionaryStartup::fill() {
    // The model is the dictionary's own tree, filled by open(); the view only needs telling.
    if (m_controller) {
        m_controller->refreshOpenState();
    }
}

}  // namespace qm
