// Saves pictures of the main window (start size, every skin) and of the small windows, so a
// developer can look at them: gui_screenshots OUTPUT_FOLDER.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "core/store/tag_store.h"
#include "gui/app/assembly.h"
#include "gui/browser/browser_controller.h"
#include "gui/dialogs/aux_windows.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/panels/quick_panels.h"
#include "gui/settings/app_look.h"
#include "gui/settings/settings_names.h"
#include "gui/settings/settings_setup.h"
#include "gui/settings/settings_window.h"
#include "gui/shell/app_state.h"
#include "gui/shell/main_window.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/wait_window.h"
#include "gui/views/object_list_view.h"
#include "gui/views/quick_tag_list.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/skins.h"

#include <QListWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>

namespace {

void save(QWidget& widget, const QString& folder, const QString& name) {
    widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A real folder with tagged files and a tagged sub-folder, listed by the browser, so that the
// pictures show what a user sees.
void fillSample(qm::Application& application, QStandardItemModel& tags, const QString& home) {
    qm::MainWindow& window = application.window();
    const QString sample = home + QStringLiteral("/资料/");
    QDir().mkpath(sample + QStringLiteral("项目"));
    qm::TagStore store(window.state().streams(), window.state().files());
    const QStringList names{QStringLiteral("合同草稿.docx"), QStringLiteral("报价单.xlsx"),
                            QStringLiteral("照片.jpg")};
    for (int i = 0; i < names.size(); ++i) {
        QFile file(sample + names[i]);
        file.open(QIODevice::WriteOnly);
        file.write("sample");
        file.close();
        if (i != 2) {
            (void)store.writeFileRecord((sample + names[i]).toStdString(), "<文件>+合同+2023+");
        }
    }
    (void)store.writeFolderRecord((sample + QStringLiteral("项目")).toStdString(), "<目录>+工作");
    auto* top = new QStandardItem(QStringLiteral("合同"));
    top->setCheckable(true);
    top->setCheckState(Qt::Checked);
    top->appendRow(new QStandardItem(QStringLiteral("2023")));
    tags.appendRow(top);
    tags.appendRow(new QStandardItem(QStringLiteral("照片")));
    window.setTagTreeModel(&tags);
    window.tagTree()->expandAll();
    window.quickTags()->appendTag(QStringLiteral("合同"));
    window.quickTags()->appendTag(QStringLiteral("待办"));
    application.quickPanels().addFolder(sample);
    QEventLoop wait;
    QObject::connect(&application.browser(), &qm::BrowserController::folderListed, &wait,
                     &QEventLoop::quit);
    application.browser().goTo(sample);
    QTimer::singleShot(10000, &wait, &QEventLoop::quit);
    wait.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    qm::setUpApplicationLook(app);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir home;
    qm::ScriptedDialogs dialogs;
    qm::Application application(qm::ApplicationInputs::onRealDisk(home.path().toStdString()),
                                dialogs);
    qm::MainWindow& window = application.window();
    QStandardItemModel tags;
    window.startUp();
    fillSample(application, tags, home.path());
    window.show();
    QApplication::processEvents();
    // A tagged row, selected once the window is laid out, so its tags and buttons show.
    window.fileList()->setCurrentRow(
        window.fileList()->rows()->rowForPath(home.path() + QStringLiteral("/资料/报价单.xlsx")));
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
    // The key page of the settings window, whose key texts must show whole.
    qm::applySkin(0);
    qm::SettingsWindow* settings = application.settings().openSettingsWindow();
    settings->findChild<QTabWidget*>(qm::settings_ui::kPages)
        ->setCurrentIndex(qm::SettingsWindow::KeysPage);
    QApplication::processEvents();
    save(*settings, folder, QStringLiteral("settings_keys"));
    return 0;
}
