// Quillpeek: shows and edits the tags and memo of the one object a file manager passes.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <optional>
#include <string_view>

#include "core/platform/file_io.h"
#include "core/platform/program_folder.h"
#include "core/platform/stream_store.h"
#include "core/settings/samba_shares.h"
#include "gui/dialogs/qt_dialogs.h"
#include "gui/shell/qt_translation.h"
#include "viewer/viewer_startup.h"
#include "viewer/viewer_window.h"

int main(int argc, char* argv[]) {
    // The path is taken as the bytes the file manager passed, before Qt looks at the arguments.
    std::optional<std::filesystem::path> object;
    if (argc == 2 && std::string_view(argv[1]) == "--unregister") {
        return qm::peek::unregisterEntries(qm::runningExecutable());
    }
    if (argc > 1) {
        object = std::filesystem::path(argv[1]);
    }
    QApplication app(argc, argv);
    qm::installQtTranslation(app);
    std::filesystem::path program =
        QFile::encodeName(QApplication::applicationFilePath()).toStdString();
    qm::peek::endOtherInstances(program);

    auto streams =
        qm::makeSystemStreamStore(qm::sambaShareTest([] { return qm::programFolder(); }));
    auto files = qm::makeSystemFileIo();
    qm::QtDialogs dialogs;
    qm::peek::ViewerWindow window(*streams, *files, dialogs, qm::programFolder());
    qm::peek::placeNearPointer(window);
    auto outcome = qm::peek::registerEntries(program);
    window.show();
    window.open(object, qm::peek::registrationNotice(outcome));
    // A smoke run asks the program to start and leave at once.
    if (qEnvironmentVariableIsSet("QUILLMARK_QUIT_AFTER_START")) {
        QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return app.exec();
}
