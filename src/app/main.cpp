// Quillmark: builds the process-wide state, shows the main window, runs until it closes.
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "core/platform/private_temp_folder.h"
#include "core/platform/program_folder.h"
#include "core/platform/termination_signal.h"
#include "core/settings/samba_shares.h"
#include "gui/app/assembly.h"
#include "gui/dialogs/qt_dialogs.h"
#include "gui/settings/app_look.h"
#include "gui/shell/app_state.h"
#include "gui/shell/guard_status.h"
#include "gui/shell/main_window.h"
#include "gui/shell/qt_translation.h"
#include "gui/shell/status_bar.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    qm::setUpApplicationLook(app);
    qm::installQtTranslation(app);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::filesystem::path home = qm::programFolder();
    qm::QtDialogs dialogs;
    qm::Application application(
        {.programFolder = home,
         .arguments = std::move(arguments),
         .streams = qm::makeSystemStreamStore(qm::sambaShareTest([home] { return home; })),
         .files = qm::makeSystemFileIo(),
         .database = {}},
        dialogs);
    qm::MainWindow& window = application.window();
    // The status bar asks the desktop's service manager; tests give the window their own.
    qm::installGuardStatus(*window.status(), *application.state().userServices);
    // Copies of attachments left by a copy of the program that was killed outright.
    qm::PrivateTempFolder::removeStale(qm::kAttachmentFolderPrefix);
    // Ended by SIGTERM, the program closes as if the window were closed, so nothing it keeps in
    // temporary folders stays behind.
    if (int signals = qm::watchTerminationSignal(); signals >= 0) {
        auto* notifier = new QSocketNotifier(signals, QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&window, signals] {
            if (qm::takeTerminationSignal(signals)) {
                window.close();
                QApplication::quit();
            }
        });
    }
    // Shown before it starts up: the windows start-up opens (the first-run guide, the wait
    // window of a command-line search, a password prompt) then find their owner already on the
    // screen, and the window manager keeps them above it instead of under it.
    window.show();
    window.startUp();
    // A smoke run asks the program to start and leave at once.
    if (qEnvironmentVariableIsSet("QUILLMARK_QUIT_AFTER_START")) {
        QTimer::singleShot(0, &window, &QWidget::close);
    }
    app.exec();
    return 0;
}
