// Saves pictures of the main window (start size, every skin) and of the small windows, so a
// developer can look at them: gui_screenshots OUTPUT_FOLDER.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "gui/dialogs/aux_windows.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/panels/quick_tag_list.h"
#include "gui/settings/app_look.h"
#include "gui/settings/skins.h"
#include "gui/shell/app_state.h"
#include "gui/shell/main_window.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/wait_window.h"
#include "gui/widgets/report_list.h"

#include <QListWidget>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

void save(QWidget& widget, const QString& folder, const QString& name) {
    widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Rows and tags as a user would see them, so that the pictures show real content.
void fillSample(qm::MainWindow& window, QStandardItemModel& tags) {
    const QStringList names{QStringLiteral("合同草稿.docx"), QStringLiteral("报价单.xlsx"),
                            QStringLiteral("照片.jpg")};
    for (int i = 0; i < names.size(); ++i) {
        auto* row =
            window.fileList()->appendRow({names[i], QStringLiteral("/home/"),
                                          names[i].mid(names[i].lastIndexOf(QLatin1Char('.'))),
                                          i == 2 ? QString() : QStringLiteral("<文件>+合同+2023")});
        qm::ReportList::setRowMark(row, i != 2);
    }
    auto* folder =
        window.fileList()->appendRow({QStringLiteral("项目"), QStringLiteral("/home/项目"),
                                      QStringLiteral("文件夹"), QStringLiteral("<目录>+工作")},
                                     qm::ReportList::kFolderRowValue);
    qm::ReportList::setRowMark(folder, true);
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
    window.quickFolders()->appendRow({QStringLiteral("1"), QStringLiteral("/home/项目/")});
    window.currentTags()->addItems({QStringLiteral("<文件>"), QStringLiteral("合同")});
    window.status()->setPartText(0, QStringLiteral("/home/"));
    window.status()->setPartText(2, QStringLiteral("找到了 4 个文件或文件夹"));
    window.fileList()->setCurrentItem(window.fileList()->topLevelItem(0));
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
    QStandardItemModel tags;
    window.startUp();
    fillSample(window, tags);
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
