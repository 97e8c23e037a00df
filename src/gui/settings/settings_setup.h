// The settings area's part in the main window: the menu entry 设置面板 opens the settings
// window, and the key bindings load at start-up.
#pragma once

#include <QPointer>
#include "gui/shell/window_services.h"

namespace qm {

class Hotkeys;
class SettingsWindow;
class TagDictionary;

class SettingsSetup {
public:
    // `dictionary` may be null; it must outlive the window otherwise.
    SettingsSetup(const WindowServices& services, TagDictionary* dictionary);

    // Binds the menu entry and the start-up hook; call before MainWindow::startUp().
    void install();

    Hotkeys& hotkeys() { return *m_hotkeys; }
    // Opens the settings window (or brings the open one to the front) filled from the settings.
    SettingsWindow* openSettingsWindow();
    SettingsWindow* settingsWindow() const;

private:
    WindowServices m_services;
    TagDictionary* m_dictionary;
    Hotkeys* m_hotkeys;
    QPointer<SettingsWindow> m_settings;
};

}  // namespace qm
