// Shared pieces of the GUI tests: a registry through which a test file hands its class to the
// shared main() of its program, and a fixture that builds the real main window over a fresh
// program folder.
#pragma once

#include <QObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/app/assembly.h"
#include "gui/browser/browser_controller.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/main_window.h"

namespace qm::test {

// Runs `start` and waits until the file list has listed the folder it chose.
inline bool waitForListing(BrowserController& browser, const std::function<void()>& start) {
    QSignalSpy listed(&browser, &BrowserController::folderListed);
    start();
    return listed.count() > 0 || listed.wait(20000);
}

using GuiTestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<GuiTestFactory>& guiTests();

template <typename T>
bool registerGuiTest() {
    guiTests().push_back([] { return std::make_unique<T>(); });
    return true;
}

// The application users get, over its own empty program folder, with scripted dialogs.
class WindowFixture {
public:
    explicit WindowFixture(std::vector<std::string> arguments = {});

    std::filesystem::path home() const;
    // Writes config.ini in the program folder (GBK as the product stores it).
    void writeConfig(const std::string& utf8Text) const;
    // Creates the tag database file so that the start is not a first run.
    void createDatabaseFile() const;
    // Builds the application (its window not yet started) once the program folder is prepared;
    // `desktopKeys` stands for the desktop's key grab when given.
    MainWindow& build(std::unique_ptr<GlobalHotkeys> desktopKeys = nullptr);
    MainWindow& window() { return m_application->window(); }
    Application& application() { return *m_application; }

    ScriptedDialogs dialogs;

private:
    QTemporaryDir m_home;
    std::vector<std::string> m_arguments;
    std::unique_ptr<Application> m_application;
};

// The inputs of an application for a test: the real platform services unless given, and a
// tag database that is quick to seal.
ApplicationInputs testInputs(std::filesystem::path home, std::vector<std::string> arguments = {},
                             std::unique_ptr<StreamStore> streams = nullptr,
                             std::unique_ptr<FileIo> files = nullptr);

}  // namespace qm::test
