#include "gui/settings/settings_setup.h"

#include "gui/settings/hotkeys.h"
#include "gui/settings/settings_window.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/window_services.h"
#include "gui/widgets/owned_window.h"

namespace qm {

SettingsSetup::SettingsSetup(const WindowServices& services, TagDictionary* dictionary)
    : m_services(services), m_dictionary(dictionary), m_hotkeys(new Hotkeys(services)) {}

void SettingsSetup::install() {
    m_services.menus().bind(QStringLiteral("settings.open"), &m_services.window(),
                            [this] { openSettingsWindow(); });
    m_services.hooks().restoreKeyBindings = [this] { m_hotkeys->load(); };
}

SettingsWindow* SettingsSetup::settingsWindow() const {
    return m_settings;
}

SettingsWindow* SettingsSetup::openSettingsWindow() {
    if (!m_settings) {
        m_settings = new SettingsWindow(m_services, m_dictionary);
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
