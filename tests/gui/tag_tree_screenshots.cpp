// Saves pictures of the tag tree area with a dozen Chinese tags, some included and some
// excluded, in every skin, for looking at by eye: tag_tree_screenshots OUTPUT_FOLDER.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeView>

#include "core/dictionary/tag_record.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "gui/app/assembly.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/control_names.h"
#include "gui/shell/main_window.h"
#include "gui/tags/dictionary_startup.h"
#include "gui/widgets/skins.h"

namespace {

const std::vector<qm::TagRecord> kTags{
    {-1, 0, "项目"}, {0, 1, "合同"},   {1, 2, "草稿"},   {1, 3, "已签署"}, {0, 4, "报价单"},
    {-1, 5, "财务"}, {5, 6, "发票"},   {5, 7, "报销"},   {-1, 8, "年份"},  {8, 9, "2023"},
    {8, 10, "2024"}, {-1, 11, "照片"}, {11, 12, "家庭"}, {11, 13, "旅行"}};

void check(qm::TagTreeModel& model, int id, qm::CheckState state) {
    model.setCheckState(*model.tree().nodeAt(id), state);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir home;
    {
        auto io = qm::makeSystemFileIo();
        qm::TagDictionary dictionary(*io, qm::dictionary::databasePath(home.path().toStdString()));
        if (!dictionary.open("") || !dictionary.database().replaceAll(kTags)) {
            return 1;
        }
    }
    qm::ScriptedDialogs dialogs;
    qm::Application application(qm::ApplicationInputs::onRealDisk(home.path().toStdString()),
                                dialogs);
    qm::MainWindow& window = application.window();
    qm::DictionaryStartup& startup = application.dictionary();
    window.startUp();
    window.show();
    window.tagTree()->expandAll();
    qm::TagTreeModel& model = startup.treeModel();
    check(model, 1, qm::CheckState::Included);
    check(model, 9, qm::CheckState::Included);
    check(model, 2, qm::CheckState::Excluded);
    check(model, 13, qm::CheckState::Excluded);
    window.tagTree()->setCurrentIndex(model.indexOf(model.tree().nodeAt(6)));
    QApplication::processEvents();
    for (int skin = 0; skin <= qm::kSkinCount; ++skin) {
        qm::applySkin(skin);
        QApplication::processEvents();
        const QString name = folder + QStringLiteral("/tags_skin%1.png").arg(skin);
        window.findChild<QWidget*>(qm::ui::kTagBox)->grab().save(name);
        window.grab().save(folder + QStringLiteral("/main_tags_skin%1.png").arg(skin));
    }
    return 0;
}
