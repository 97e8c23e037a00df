#include "gui/objectdata/attachment_commands.h"

#include <QDesktopServices>
#include <QTreeWidgetItem>

#include "core/platform/private_temp_folder.h"
#include "core/store/attachments.h"
#include "core/store/executable_content.h"
#include "core/store/object_data.h"
#include "gui/browser/browser_controller.h"
#include "gui/browser/list_selection.h"
#include "gui/dialogs/common_file_dialog.h"
#include "gui/dialogs/dialogs.h"
#include "gui/objectdata/failure_report.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/control_names.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/nothing_selected.h"
#include "gui/shell/window_services.h"
#include "gui/widgets/report_list.h"

namespace qm {

namespace {

const QString kCannotOpen = QStringLiteral("附件无法打开：");

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

Attachment attachmentOf(const QTreeWidgetItem* item) {
    return {item->text(0).toStdString(), item->text(1).toStdString()};
}

bool listHolds(const ReportList* list, const Attachment& attachment) {
    for (int row = 0; row < list->rowCount(); ++row) {
        if (attachmentOf(list->row(row)) == attachment) {
            return true;
        }
    }
    return false;
}

}  // namespace

AttachmentCommands::AttachmentCommands(const WindowServices& services, BrowserState& browser)
    : QObject(&services.window()),
      openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      m_services(services),
      m_browser(browser) {}

AttachmentCommands::~AttachmentCommands() = default;

void AttachmentCommands::bind() {
    MenuRegistry& menus = m_services.menus();
    menus.bind(QStringLiteral("file.addAttachment"), this, [this] { addAttachment(); });
    menus.bind(QStringLiteral("file.deleteAttachments"), this, [this] { deleteAllAttachments(); });
    menus.bind(QStringLiteral("attachments.deleteOne"), this, [this] { deleteAttachment(); });
    connect(m_services.attachments(), &QTreeWidget::itemDoubleClicked, this,
            [this] { openAttachment(); });
}

std::filesystem::path AttachmentCommands::tempFolder() const {
    return m_temp ? m_temp->path() : std::filesystem::path();
}

std::filesystem::path AttachmentCommands::hostOfList() const {
    return m_browser.currentObject.toStdString();
}

void AttachmentCommands::fillList(const std::filesystem::path& host) {
    ReportList* list = m_services.attachments();
    list->clear();
    AppState& state = m_services.state();
    auto attachments = AttachmentStore(state.streams(), state.files()).list(host);
    for (const Attachment& attachment : attachments.value_or(std::vector<Attachment>{})) {
        list->appendRow({text(attachment.name), text(attachment.crc)});
    }
}

bool AttachmentCommands::isOneFile(const ListSelection& rows, const QString& folderRefusal) const {
    if (rows.paths.empty()) {
        tellNoRowSelected(m_services);
        return false;
    }
    const QString refusal = rows.paths.size() > 1  ? QStringLiteral("请仅指定一个文件")
                            : rows.folders.front() ? folderRefusal
                                                   : QString();
    if (!refusal.isEmpty()) {
        m_services.dialogs().refuse(&m_services.window(), QString(), refusal);
    }
    return refusal.isEmpty();
}

void AttachmentCommands::addAttachment() {
    const ListSelection rows = shownSelection(m_services);
    if (!isOneFile(rows, QStringLiteral("文件夹不能插入附件"))) {
        return;
    }
    auto* dialog = m_services.controls().get<CommonFileDialog>(ui::kFileDialog);
    const QString source = dialog->openFile({QString(), QString(), QStringLiteral("所有文件 (*)")});
    if (source.isEmpty()) {
        return;
    }
    const std::filesystem::path host = rows.paths.front();
    AppState& state = m_services.state();
    auto added = AttachmentStore(state.streams(), state.files()).add(host, source.toStdString());
    if (!added) {
        reportError(m_services, QStringLiteral("附件未能添加，该文件保持原样："), added.error());
        return;
    }
    ReportList* list = m_services.attachments();
    if (hostOfList() == host && !listHolds(list, *added)) {
        list->appendRow({text(added->name), text(added->crc)});
    }
    RowUpdates(m_services, rows.list, &m_browser).setMark(host, true);
}

bool AttachmentCommands::ensureTempFolder() {
    if (m_temp) {
        return true;
    }
    auto folder = PrivateTempFolder::create(kAttachmentFolderPrefix);
    if (!folder) {
        reportError(m_services, kCannotOpen, folder.error());
        return false;
    }
    m_temp = std::move(*folder);
    return true;
}

void AttachmentCommands::openAttachment() {
    const QTreeWidgetItem* item = m_services.attachments()->currentItem();
    if (!item) {
        return;
    }
    const Attachment attachment = attachmentOf(item);
    const std::filesystem::path host = hostOfList();
    AppState& state = m_services.state();
    AttachmentStore store(state.streams(), state.files());
    auto bytes = store.read(host, attachment);
    if (!bytes) {
        reportError(m_services, kCannotOpen, bytes.error());
        return;
    }
    if (isExecutableAttachment(attachment.name, *bytes) &&
        !m_services.dialogs().confirm(
            &m_services.window(), QString(),
            QStringLiteral("该文件是可执行文件，运行该文件可能存在风险，确定要运行吗？"))) {
        return;
    }
    if (!ensureTempFolder()) {
        return;
    }
    auto copy = store.extract(host, attachment, m_temp->path());
    if (!copy) {
        reportError(m_services, kCannotOpen, copy.error());
        return;
    }
    if (!openUrl(QUrl::fromLocalFile(text(copy->string())))) {
        m_services.dialogs().refuse(
            &m_services.window(), common_text::errorTitle(),
            QStringLiteral("没有能打开该附件的程序：") + text(copy->string()));
    }
}

void AttachmentCommands::deleteAttachment() {
    ReportList* list = m_services.attachments();
    QTreeWidgetItem* item = list->currentItem();
    if (!item) {
        return;
    }
    const std::filesystem::path host = hostOfList();
    AppState& state = m_services.state();
    auto removed = AttachmentStore(state.streams(), state.files()).remove(host, attachmentOf(item));
    if (!removed) {
        reportError(m_services, QStringLiteral("删除失败"), removed.error());
        return;
    }
    delete item;
    auto marked = carriesData(state.streams(), state.files(), host, ObjectKind::File);
    RowUpdates(m_services, shownList(m_services), &m_browser).setMark(host, marked.value_or(true));
}

void AttachmentCommands::deleteAllAttachments() {
    const ListSelection rows = shownSelection(m_services);
    if (!isOneFile(rows, QStringLiteral("文件夹没有附件"))) {
        return;
    }
    const std::filesystem::path host = rows.paths.front();
    AppState& state = m_services.state();
    auto cleared = AttachmentStore(state.streams(), state.files()).clear(host);
    if (hostOfList() == host) {
        fillList(host);  // what is left: nothing, or the attachments that could not be deleted
    }
    if (!cleared) {
        reportError(m_services, QStringLiteral("附件未能全部删除，余下的附件仍在："),
                    cleared.error());
    }
    auto marked = carriesData(state.streams(), state.files(), host, ObjectKind::File);
    RowUpdates(m_services, rows.list, &m_browser).setMark(host, marked.value_or(true));
}

}  // namespace qm
