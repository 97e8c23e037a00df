#include "gui/settings/settings_setup.h"

#include "gui/settings/hotkeys.h"
#include "gui/settings/settings_window.h"
#include "gui/shell/main_window.h"
#include "gui/shell/menu_registry.h"
#include "gui/widgets/owned_window.h"

namespace qm {

SettingsSetup::SettingsSetup(MainWindow& window, TagDictionary* dictionary)
    : m_window(window), m_dictionary(dictionary), m_hotkeys(new Hotkeys(window)) {}

void SettingsSetup::install() {
    m_window.menus().bind(QStringLiteral("settings.open"), &m_window,
                          [this] { openSettingsWindow(); });
    m_window.hooks().restoreKeyBindings = [this] { m_hotkeys->load(); };
}

SettingsWindow* SettingsSetup::settingsWindow() const {
    return m_settings;
}

SettingsWindow* SettingsSetup::openSettingsWindow() {
    if (!m_settings) {
        m_settings = new SettingsWindow(m_window, m_dictionary);
        m_settings->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(m_settings, &SettingsWindow::keyFlagsChanged, m_hotkeys,
                         &Hotkeys::loadFixedKeys);
    }
    m_settings->fillOnOpen();
    showOverOwner(*m_settings);
    m_settings->raise();
    return m_settings;
}

}  // namespace qm
