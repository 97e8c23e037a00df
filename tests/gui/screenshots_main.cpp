// Saves pictures of the main window (start size, every skin) and of the small windows, so a
// developer can look at them: gui_screenshots OUTPUT_FOLDER.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "gui/app_look.h"
#include "gui/app_state.h"
#include "gui/aux_windows.h"
#include "gui/main_window.h"
#include "gui/scripted_dialogs.h"
#include "gui/skins.h"
#include "gui/wait_window.h"

namespace {

void save(QWidget& widget, const QString& folder, const QString& name) {
    widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    qm::setUpApplicationLook(app);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir home;
    qm::AppState state(home.path().toStdString(), {}, qm::makeSystemStreamStore(),
                       qm::makeSystemFileIo());
    qm::ScriptedDialogs dialogs;
    qm::MainWindow window(state, dialogs);
    window.startUp();
    window.show();
    QApplication::processEvents();
    for (int skin = 0; skin <= qm::kSkinCount; ++skin) {
        qm::applySkin(skin);
        QApplication::processEvents();
        save(window, folder, QStringLiteral("main_skin%1").arg(skin));
        window.waitWindow().show(QStringLiteral("正在搜索，这可能需要几分钟，请耐心等待..."));
        QApplication::processEvents();
        save(*window.waitWindow().window(), folder, QStringLiteral("wait_skin%1").arg(skin));
        window.waitWindow().close();
        if (window.firstRunGuide()) {
            save(*window.firstRunGuide(), folder, QStringLiteral("guide_skin%1").arg(skin));
        }
        qm::HelpWindow help(&window);
        qm::SponsorWindow sponsor(&window);
        qm::ChatGroupWindow chat(&window);
        for (QDialog* dialog : std::initializer_list<QDialog*>{&help, &sponsor, &chat}) {
            dialog->show();
            QApplication::processEvents();
            save(*dialog, folder, dialog->objectName() + QStringLiteral("_skin%1").arg(skin));
            dialog->hide();
        }
    }
    return 0;
}
