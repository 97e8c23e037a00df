#include "gui/maintenance/folder_commands.h"
#include "gui/views/object_list_view.h"
#include "gui/views/object_row_model.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <chrono>

#include "core/maintenance/export_job.h"
#include "core/store/file_count.h"
#include "core/store/memo.h"
#include "core/store/name_tags.h"
#include "core/store/tag_store.h"
#include "core/tagging/tags_below.h"
#include "gui/dialogs/dialogs.h"
#include "gui/maintenance/outcome_text.h"
#include "gui/search/window_reach.h"
#include "gui/shell/app_state.h"
#include "gui/shell/job_result.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/progress_hooks.h"
#include "gui/shell/wait_window.h"
#include "gui/shell/window_services.h"
#include "gui/tagging/tagging_outcome.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/report_list.h"

namespace qm {

namespace {

namespace fs = std::filesystem;

template <typename T>
Result<BelowSummary> allowed(Guarded<T> guarded) {
    if (!guarded) {
        return std::unexpected(guarded.error().error());
    }
    return std::move(*guarded);
}

}  // namespace

FolderCommands::FolderCommands(const WindowServices& services)
    : QObject(&services.window()), m_services(services) {}

void FolderCommands::bind() {
    MenuRegistry& menus = m_services.menus();
    const std::pair<const char*, void (FolderCommands::*)()> entries[] = {
        {"folder.addTagsBelow", &FolderCommands::addTagsBelow},
        {"folder.setNameTagsBelow", &FolderCommands::setNameTagsBelow},
        {"folder.setFolderTagsBelow", &FolderCommands::setFolderTagsBelow},
        {"folder.clearTagsBelow", &FolderCommands::clearTagsBelow},
        {"folder.clearMemosBelow", &FolderCommands::clearMemosBelow},
        {"folder.clearFolderTagsBelow", &FolderCommands::clearFolderTagsBelow},
        {"folder.export", &FolderCommands::exportFolder},
    };
    for (const auto& [id, command] : entries) {
        menus.bind(QLatin1String(id), this, [this, command] { (this->*command)(); });
    }
}

void FolderCommands::runBelow(const QString& waitText, Work work, std::function<void()> after) {
    AppState& state = m_services.state();
    startJobFor<Result<BelowSummary>>(
        m_services.jobs(), JobKind::Walk, waitText,
        [&state, work = std::move(work)](JobContext& context) {
            TagStore store(state.streams(), state.files());
            BatchOptions options = watchedBatchOptions(context);
            options.computeMark = false;
            return work(store, options);
        },
        [this, after = std::move(after)](std::optional<Result<BelowSummary>>& summary,
                                         const QString& failure) {
            if (!summary || !*summary) {
                reportFailure(m_services, summary ? &summary->error() : nullptr, failure);
                return;
            }
            after();
            reportOutcome(m_services, **summary);
        });
}

bool FolderCommands::requireFolder(const QString& folder) {
    if (isWalkableFolder(folder)) {
        return true;
    }
    m_services.dialogs().refuse(
        &m_services.window(), QString(),
        QStringLiteral("请先在文件夹树中选定一个文件夹：本命令作用于该文件夹及其下所有文件。"));
    return false;
}

void FolderCommands::addTagsBelow() {
    const QString folder = currentFolder(m_services);
    if (!requireFolder(folder)) {
        return;
    }
    if (!m_services.dialogs().confirm(&m_services.window(), QString(),
                                      QStringLiteral("确定要为文件夹<") + folder +
                                          QStringLiteral(">下的所有文件添加已勾选标签？"))) {
        return;
    }
    m_services.currentTags()->clear();
    const std::vector<std::string> tags = checkedTagList(m_services);
    if (tags.empty()) {
        showRefusal(m_services, Refusal::Reason::NoCheckedTagForFiles);
        return;
    }
    const fs::path root = folder.toStdString();
    runBelow(
        QStringLiteral("正在为所有文件添加标签，这需要一点时间..."),
        [root, tags](TagStore& store, const BatchOptions& options) {
            return allowed(qm::addTagsBelow(store, root, tags, options));
        },
        [this] { refreshFileList(m_services); });
}

void FolderCommands::clearTagsBelow() {
    const QString folder = currentFolder(m_services);
    if (!requireFolder(folder)) {
        return;
    }
    const fs::path root = folder.toStdString();
    const QString question =
        QStringLiteral(
            "确定要删除文件夹<%1>下（包括子文件夹）全部 %2 个文件的流标签信息？"
            "\n这一操作无法撤销。")
            .arg(folder)
            .arg(countFilesBelow(root));
    if (!m_services.dialogs().confirmDestructive(&m_services.window(), QString(), question)) {
        return;
    }
    m_services.currentTags()->clear();
    runBelow(
        QStringLiteral("正在删除该文件夹下所有文件的流标签数据，请稍候..."),
        [root](TagStore& store, const BatchOptions& options) -> Result<BelowSummary> {
            return qm::clearTagsBelow(store, root, options);
        },
        [this] {
            refreshFileList(m_services);
            m_services.currentTags()->clear();
        });
}

void FolderCommands::setFolderTagsBelow() {
    const QString folder = currentFolder(m_services);
    if (!requireFolder(folder)) {
        return;
    }
    const std::vector<std::string> tags = checkedTagList(m_services);
    if (tags.empty()) {
        showRefusal(m_services, Refusal::Reason::NoCheckedTag);
        return;
    }
    fillCurrentTags(QStringLiteral("<目录>"), tags);
    const fs::path root = folder.toStdString();
    runBelow(
        QString(),
        [root, tags](TagStore& store, const BatchOptions& options) {
            return allowed(qm::replaceFolderTagsBelow(store, root, tags, options));
        },
        [this] { refreshFileList(m_services); });
}

void FolderCommands::clearFolderTagsBelow() {
    const QString folder = currentFolder(m_services);
    if (!requireFolder(folder)) {
        return;
    }
    m_services.currentTags()->clear();
    const fs::path root = folder.toStdString();
    runBelow(
        QString(),
        [root](TagStore& store, const BatchOptions& options) -> Result<BelowSummary> {
            return qm::clearFolderTagsBelow(store, root, options);
        },
        [this] { unmarkFolderRows(); });
}

void FolderCommands::clearMemosBelow() {
    const QString folder = currentFolder(m_services);
    if (!requireFolder(folder)) {
        return;
    }
    m_services.searchResults()->results()->clear();
    AppState& state = m_services.state();
    const fs::path root = folder.toStdString();
    runBelow(
        QString(),
        [&state, root](TagStore&, const BatchOptions& options) -> Result<BelowSummary> {
            return qm::clearMemosBelow(state.streams(), state.files(), root, options);
        },
        [this] {
            refreshFileList(m_services);
            m_services.memoEdit()->clear();
        });
}

void FolderCommands::setNameTagsBelow() {
    const QString folder = currentFolder(m_services);
    if (!requireFolder(folder)) {
        return;
    }
    const std::vector<std::string> tags = checkedTagList(m_services);
    if (tags.empty()) {
        showRefusal(m_services, Refusal::Reason::NoCheckedTag);
        return;
    }
    const fs::path root = folder.toStdString();
    const QString question =
        QStringLiteral(
            "确定要将文件夹<%1>下（包括子文件夹）全部 %2 个文件的文件名标签替换为已勾选标签吗？"
            "\n文件将被改名，这一操作无法撤销。")
            .arg(folder)
            .arg(countFilesBelow(root));
    if (!m_services.dialogs().confirmDestructive(&m_services.window(), QString(), question)) {
        return;
    }
    fillCurrentTags(QStringLiteral("<文件>"), tags);
    runBelow(
        QString(),
        [root, tags](TagStore& store, const BatchOptions& options) {
            return qm::setNameTagsBelow(store, root, tags, options);
        },
        [this] { refreshFileList(m_services); });
}

void FolderCommands::exportFolder() {
    const QString folder = currentFolder(m_services);
    if (!requireFolder(folder)) {
        return;
    }
    startJobFor<Result<ExportResult>>(
        m_services.jobs(), JobKind::Walk,
        QStringLiteral("正在导出标签和备注信息，可能需要几分钟，请耐心等待..."),
        [this, root = fs::path(folder.toStdString())](JobContext& context) {
            return qm::exportFolder(maintenanceContext(m_services, context),
                                    m_services.state().programFolder(), root,
                                    std::chrono::system_clock::now());
        },
        [this](std::optional<Result<ExportResult>>& result, const QString& failure) {
            reportExportEnd(
                m_services, result, failure,
                QStringLiteral("标签和备注信息导出完毕！\r\n请查看本程序运行目录下的导出文件"),
                5000);
        });
}

void FolderCommands::fillCurrentTags(const QString& marker, const std::vector<std::string>& tags) {
    QListWidget* box = m_services.currentTags();
    box->clear();
    box->addItem(marker);
    for (const std::string& tag : tags) {
        box->addItem(toQString(tag));
    }
}

// The folder rows of the file list lose their tags text and their mark; the list is not read
// again.
void FolderCommands::unmarkFolderRows() {
    ObjectRowModel* rows = m_services.fileList()->rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->isFolderRow(row)) {
            rows->setRowData(row, QString(), false);
        }
    }
}

}  // namespace qm
