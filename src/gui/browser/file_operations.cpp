#include "gui/browser/file_operations.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QShortcut>

#include <algorithm>
#include <functional>

#include "core/fileops/object_transfer.h"
#include "core/fileops/trash_objects.h"
#include "core/settings/config.h"
#include "gui/browser/list_selection.h"
#include "gui/browser/preview_window.h"
#include "gui/browser/transfer_job.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/error_text.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/nothing_selected.h"
#include "gui/shell/window_services.h"
#include "gui/views/object_list_view.h"
#include "gui/views/object_row_model.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/owned_window.h"
#include "gui/widgets/tab_control.h"

namespace qm {

namespace {

std::filesystem::path toPath(const QString& text) {
    return std::filesystem::path(text.toStdString());
}

QString toText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

QString withTrailingSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

}  // namespace

QString currentFolderOf(const WindowServices& services) {
    return services.pathEdit()->text();
}

FileOperations::FileOperations(const WindowServices& services)
    : QObject(&services.window()),
      openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      m_services(services) {}

void FileOperations::install() {
    MenuRegistry& menus = m_services.menus();
    menus.bind(QStringLiteral("file.copyTo"), this, [this] { copyTo(); });
    menus.bind(QStringLiteral("file.moveTo"), this, [this] { moveTo(); });
    menus.bind(QStringLiteral("file.delete"), this, [this] { deleteSelected(); });
    menus.bind(QStringLiteral("file.openFolder"), this, [this] { openContainingFolder(); });
    menus.bind(QStringLiteral("file.copyPath"), this, [this] { copyNames(); });
    menus.bind(QStringLiteral("folder.openInFileManager"), this, [this] { openCurrentFolder(); });
    // The file list's Delete key goes through the browser, which triggers the menu entry.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), m_services.searchResults());
    del->setContext(Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, &FileOperations::deleteSelected);
    // The preview follows the current row however it moved (mouse or keys); a click on the
    // current row opens it again after the user closed it.
    const std::pair<QAbstractItemView*, bool> lists[] = {{m_services.fileList(), false},
                                                         {m_services.searchResults(), true}};
    for (const auto& [list, searchTab] : lists) {
        const auto preview = [this, searchTab](const QModelIndex& index) {
            if (index.isValid()) {
                previewRow(searchTab, index.row());
            }
        };
        connect(list, &QAbstractItemView::clicked, this, preview);
        connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, preview);
    }
}

void FileOperations::copyTo() {
    transfer(false);
}

void FileOperations::moveTo() {
    transfer(true);
}

// The transfer runs as a job; the rows and boxes follow once it has ended.
void FileOperations::transfer(bool move) {
    const ListSelection selection = shownSelection(m_services);
    if (selection.rows.isEmpty()) {
        tellNoRowSelected(m_services);
        return;
    }
    const QString prompt = move ? QStringLiteral("请指定要移动到的目标文件夹：")
                                : QStringLiteral("请指定要复制到的目标文件夹：");
    const QString target =
        m_services.dialogs().existingFolder(&m_services.window(), {prompt, {}, {}});
    if (target.isEmpty()) {
        return;
    }
    const auto mode = move ? fileops::TransferMode::Move : fileops::TransferMode::Copy;
    startTransferJob(m_services, {selection.paths, toPath(target), mode},
                     [this, selection, target, move](Result<fileops::TransferOutcome>& outcome) {
                         finishTransfer(selection, target, move, outcome);
                     });
}

// The end of a copy or move: moved rows take their new folder, then the boxes name what did not
// go.
void FileOperations::finishTransfer(const ListSelection& selection, const QString& target,
                                    bool move, const Result<fileops::TransferOutcome>& outcome) {
    if (!outcome && outcome.error().code == ErrorCode::Cancelled) {
        return;
    }
    if (!outcome) {
        showFailures(move ? QStringLiteral("未移动任何对象：") : QStringLiteral("未复制任何对象："),
                     {errorText(outcome.error())});
        return;
    }
    QStringList failures;
    for (const Error& error : outcome->failures) {
        failures << errorText(error);
    }
    if (move) {
        RowUpdates moved(m_services, selection.list);
        for (int i = 0; i < selection.rows.size(); ++i) {
            const auto& done = outcome->done;
            const auto& path = selection.paths[size_t(i)];
            const auto object = path.has_filename() ? path : path.parent_path();
            if (std::find(done.begin(), done.end(), object) == done.end()) {
                continue;  // not moved: the row keeps its old folder
            }
            // A folder row shows the folder's own path: after the move, its path in the target.
            const bool folderRow = selection.folders[i];
            const QString folder = folderRow ? withTrailingSeparator(target) + selection.names[i]
                                             : withTrailingSeparator(target);
            moved.setFolder(path, folder);
        }
    }
    if (!failures.isEmpty()) {
        showFailures(QStringLiteral("以下对象未能完成："), failures);
    }
    if (!outcome->leftBehind.empty()) {
        QStringList left;
        for (const auto& path : outcome->leftBehind) {
            left << toText(path);
        }
        showFailures(QStringLiteral("以下文件在移动过程中被写入或修改，仍留在原处："), left);
    }
    if (outcome->stopped) {
        m_services.dialogs().inform(
            &m_services.window(), common_text::infoTitle(),
            (move ? QStringLiteral("已停止：已移动 %1 个对象，其余对象仍在原处。")
                  : QStringLiteral("已停止：已复制 %1 个对象，其余对象未复制。"))
                .arg(outcome->done.size()));
    }
}

void FileOperations::deleteSelected() {
    const ListSelection selection = shownSelection(m_services);
    if (selection.rows.isEmpty()) {
        tellNoRowSelected(m_services);
        return;
    }
    if (!m_services.dialogs().confirm(&m_services.window(), QStringLiteral("文件删除确认"),
                                      QStringLiteral("确定要删除这（些）文件吗？"))) {
        return;
    }
    QList<int> trashed;
    QStringList failures;
    const auto outcomes = fileops::trashObjects(m_services.state().files(), selection.paths);
    for (int i = 0; i < selection.rows.size(); ++i) {
        const auto& outcome = outcomes[size_t(i)];
        if (!outcome.inTrash.empty()) {
            trashed << selection.rows[i];
        }
        if (outcome.error) {
            failures << toText(outcome.object) + QLatin1Char('\n') + errorText(*outcome.error);
        }
    }
    if (selection.searchTab()) {
        m_services.searchResults()->results()->removeRows(trashed);
    } else {
        m_services.fileList()->rows()->removeRows(trashed);
    }
    if (!failures.isEmpty()) {
        showFailures(QStringLiteral("以下对象未能移到回收站，仍在原处："), failures);
    }
}

void FileOperations::openContainingFolder() {
    if (m_services.fileTabs()->currentIndex() != 1) {
        openCurrentFolder();
        return;
    }
    const QModelIndex current = m_services.searchResults()->currentIndex();
    if (!current.isValid()) {
        m_services.dialogs().refuse(&m_services.window(), QString(),
                                    QStringLiteral("请先在搜索结果中选定一个文件或文件夹。"));
        return;
    }
    const ObjectRow& row = m_services.searchResults()->results()->rowAt(current.row());
    openInFileManager(QString::fromStdString(row.folder));
}

void FileOperations::openCurrentFolder() {
    const QString folder = currentFolderOf(m_services);
    if (folder.isEmpty()) {
        tellNoFolderChosen(m_services);
        return;
    }
    openInFileManager(folder);
}

// The system hands the folder to the user's file manager; when there is none (or it refuses),
// the user learns why no window opened.
void FileOperations::openInFileManager(const QString& folder) {
    if (!openUrl(QUrl::fromLocalFile(folder))) {
        m_services.dialogs().message(
            &m_services.window(),
            {common_text::errorTitle(),
             QStringLiteral("未能打开文件夹：系统中没有可用的文件管理器，或它拒绝打开。\n") +
                 folder,
             MessageIcon::Error, MessageButtons::Ok});
    }
}

void FileOperations::copyNames() {
    const ListSelection selection = shownSelection(m_services);
    if (selection.rows.isEmpty()) {
        tellNoRowSelected(m_services);
        return;
    }
    QString text;
    for (const QString& name : selection.names) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        text += (dot > 0 ? name.left(dot) : name) + QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(text);
}

void FileOperations::previewRow(bool searchTab, int row) {
    const ObjectRowModel* rows =
        searchTab ? m_services.searchResults()->results() : m_services.fileList()->rows();
    const bool folderRow = rows->isFolderRow(row);
    const QString path = toText(rows->rowAt(row).path());
    const bool previewOn = m_services.config().read(config::kPreviewPictures) == "1";
    if (folderRow || !isPreviewedPicture(path, previewOn)) {
        if (m_preview) {
            m_preview->close();
        }
        return;
    }
    if (!m_preview) {
        m_preview = new PreviewWindow(&m_services.window());
        m_preview->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (m_preview->isVisible() && m_preview->file() == path) {
        return;  // the click that made the row current
    }
    showOverOwner(*m_preview);
    m_preview->showPicture(path);
}

PreviewWindow* FileOperations::previewWindow() const {
    return m_preview;
}

void FileOperations::showFailures(const QString& heading, const QStringList& lines) {
    m_services.dialogs().refuse(&m_services.window(), common_text::errorTitle(),
                                heading + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
}

}  // namespace qm
