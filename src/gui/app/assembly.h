// The one place the program is put together: the process-wide state, the main window, every
// area with its controllers and the start-up hooks that tie them to the window's start. The
// program and the GUI tests build the same application through it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/dictionary/tag_database.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "gui/platform/global_hotkeys.h"

namespace qm {

class AppState;
class AttachmentCommands;
class BrowserController;
class Dialogs;
class DictionaryStartup;
class FileOperations;
class MaintenanceCommands;
class MainWindow;
class QuickPanels;
class SettingsSetup;

// What differs between the program and a test: where it lives, its arguments and the platform
// services it writes through.
struct ApplicationInputs {
    std::filesystem::path programFolder;
    std::vector<std::string> arguments;
    std::unique_ptr<StreamStore> streams;
    std::unique_ptr<FileIo> files;
    // How the tag database seals itself; tests lower the cost of deriving its key.
    TagDatabaseOptions database;
    // The desktop's key grab; none means the grab of the platform the program runs on.
    std::unique_ptr<GlobalHotkeys> desktopKeys = nullptr;

    // A program folder on the real disk, with no arguments: the screenshot and benchmark programs.
    static ApplicationInputs onRealDisk(std::filesystem::path programFolder);
};

class Application {
public:
    Application(ApplicationInputs inputs, Dialogs& dialogs);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    AppState& state() { return *m_state; }
    MainWindow& window() { return *m_window; }
    DictionaryStartup& dictionary() { return *m_dictionary; }
    SettingsSetup& settings() { return *m_settings; }
    FileOperations& fileOperations() { return *m_fileOperations; }
    // The browser (current folder, current object, active list) and the quick panels.
    BrowserController& browser() { return *m_browser; }
    QuickPanels& quickPanels() { return *m_quickPanels; }
    MaintenanceCommands& maintenance() { return *m_maintenance; }
    AttachmentCommands& attachments() { return *m_attachments; }

private:
    void attachAreas(Dialogs& dialogs, const TagDatabaseOptions& database);
    void setStartupHooks();

    // Declared in the order they are built; each outlives what is built after it.
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<DictionaryStartup> m_dictionary;
    std::unique_ptr<SettingsSetup> m_settings;
    // Children of the window, which deletes them.
    BrowserController* m_browser = nullptr;
    QuickPanels* m_quickPanels = nullptr;
    MaintenanceCommands* m_maintenance = nullptr;
    AttachmentCommands* m_attachments = nullptr;
    FileOperations* m_fileOperations = nullptr;
};

}  // namespace qm
