#include "gui/shell/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeView>

#include "gui/dialogs/aux_windows.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/control_names.h"
#include "gui/shell/job_runner.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/menu_table.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/wait_window.h"
#include "gui/views/folder_tree.h"
#include "gui/views/object_list_view.h"
#include "gui/views/quick_tag_list.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/owned_window.h"
#include "gui/widgets/pictures.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/tab_control.h"
#include "gui/widgets/window_placement.h"

namespace qm {

MainWindow::MainWindow(AppState& state, Dialogs& dialogs,
                       std::unique_ptr<GlobalHotkeys> desktopKeys, QWidget* parent)
    : QMainWindow(parent),
      m_state(state),
      m_dialogs(dialogs),
      m_config(state.files(), state.programFolder()),
      m_client(new QWidget(this)),
      m_desktopKeys(desktopKeys.release()) {
    if (m_desktopKeys) {
        m_desktopKeys->setParent(this);
    }
    setObjectName(QStringLiteral("启动窗口"));
    setWindowTitle(windowTitleText());
    setWindowIcon(QIcon(applicationPicture(64)));
    m_client->setObjectName(QStringLiteral("客户区"));
    setCentralWidget(m_client);
    m_controls = buildMainControls(m_client, this, dialogs);
    m_wait = new WaitWindowHost(this);
    m_jobs = new JobRunner(*m_wait, this);
    buildMenus();
    registerConflictingCommands();
    connectTagTreeRadios();
    m_client->installEventFilter(this);
    resize(kStartSize);
    placeOnPointerScreen(*this, kStartPosition);
    applyLayout();
}

MainWindow::~MainWindow() {
    // Workers may still append to the wait window; end them while it exists.
    m_jobs->stopAndWait();
}

QString MainWindow::windowTitleText() {
    return QStringLiteral("Document Quillmark  V3.4.1       [奎尔马克] ");
}

void MainWindow::buildMenus() {
    auto* bar = new QMenuBar(this);
    setMenuBar(bar);
    m_menus = std::make_unique<MenuRegistry>(this, bar);
    attachPopupMenus();
    bindShellCommands();
}

void MainWindow::attachPopupMenus() {
    const std::pair<const QString*, const QString*> popups[] = {
        {&ui::kFolderTree, &menus::kFolderMenu},
        {&ui::kFileList, &menus::kFileMenu},
        {&ui::kSearchResults, &menus::kFileMenu},
        {&ui::kQuickFolders, &menus::kQuickFoldersMenu},
        {&ui::kQuickTags, &menus::kQuickTagsMenu},
        {&ui::kTagTree, &menus::kTagTreeMenu},
        {&ui::kCurrentTags, &menus::kCurrentTagsMenu},
        {&ui::kAttachments, &menus::kAttachmentMenu},
    };
    for (const auto& [control, menu] : popups) {
        m_menus->attachPopup(m_controls.widget(*control), *menu);
    }
}

void MainWindow::bindShellCommands() {
    m_menus->bind(QStringLiteral("help.help"), this, [this] { showHelpWindow(); });
    m_menus->bind(QStringLiteral("help.about"), this, [this] { showAboutBox(); });
    m_menus->bind(QStringLiteral("help.sponsor"), this, [this] { showSponsorWindow(); });
    m_menus->bind(QStringLiteral("help.chatGroup"), this, [this] { showChatGroupWindow(); });
}

// While a walk or a whole-disk job runs, the commands that start another one or change the
// objects it walks are unavailable.
void MainWindow::registerConflictingCommands() {
    for (const QString* title : {&menus::kFolderMenu, &menus::kFileMenu, &menus::kSettingsMenu,
                                 &menus::kMaintenanceMenu}) {
        for (QAction* action : m_menus->menu(*title)->actions()) {
            if (!action->isSeparator()) {
                m_jobs->addConflicting(action);
            }
        }
    }
    for (const QString* name : {&ui::kSearchButton, &ui::kSearchInPathButton, &ui::kAssignButton,
                                &ui::kFloatAssignButton, &ui::kFloatTagButton}) {
        m_jobs->addConflicting(m_controls.widget(*name));
    }
}

void MainWindow::connectTagTreeRadios() {
    auto* collapse = m_controls.get<QRadioButton>(ui::kCollapseRadio);
    auto* expand = m_controls.get<QRadioButton>(ui::kExpandRadio);
    connect(collapse, &QRadioButton::clicked, this, [this] { collapseAllTags(); });
    connect(expand, &QRadioButton::clicked, this, [this, expand] {
        if (expand->isChecked()) {
            expandAllTags();
        }
    });
}

WindowServices MainWindow::services() {
    return WindowServices({.window = this,
                           .state = &m_state,
                           .config = &m_config,
                           .dialogs = &m_dialogs,
                           .hooks = &m_hooks,
                           .menus = m_menus.get(),
                           .waitWindow = m_wait,
                           .jobs = m_jobs,
                           .controls = &m_controls,
                           .tagTreeDisplay = this,
                           .typed = {.folderTree = folderTree(),
                                     .fileTabs = fileTabs(),
                                     .fileList = fileList(),
                                     .searchResults = searchResults(),
                                     .quickFolders = quickFolders(),
                                     .attachments = attachments(),
                                     .quickTags = quickTags(),
                                     .tagTree = tagTree(),
                                     .currentTags = currentTags(),
                                     .memoEdit = memoEdit(),
                                     .pathEdit = pathEdit(),
                                     .status = status()}});
}

FolderTree* MainWindow::folderTree() const {
    return m_controls.get<FolderTree>(ui::kFolderTree);
}
TabControl* MainWindow::fileTabs() const {
    return m_controls.get<TabControl>(ui::kFileTabs);
}
ObjectListView* MainWindow::fileList() const {
    return m_controls.get<ObjectListView>(ui::kFileList);
}
ResultListView* MainWindow::searchResults() const {
    return m_controls.get<ResultListView>(ui::kSearchResults);
}
ReportList* MainWindow::quickFolders() const {
    return m_controls.get<ReportList>(ui::kQuickFolders);
}
ReportList* MainWindow::attachments() const {
    return m_controls.get<ReportList>(ui::kAttachments);
}
QuickTagList* MainWindow::quickTags() const {
    return m_controls.get<QuickTagList>(ui::kQuickTags);
}
QTreeView* MainWindow::tagTree() const {
    return m_controls.get<QTreeView>(ui::kTagTree);
}
QListWidget* MainWindow::currentTags() const {
    return m_controls.get<QListWidget>(ui::kCurrentTags);
}
QPlainTextEdit* MainWindow::memoEdit() const {
    return m_controls.get<QPlainTextEdit>(ui::kMemoEdit);
}
QLineEdit* MainWindow::pathEdit() const {
    return m_controls.get<QLineEdit>(ui::kPathEdit);
}
StatusBar* MainWindow::status() const {
    return m_controls.get<StatusBar>(ui::kStatusBar);
}

void MainWindow::setTagTreeModel(QAbstractItemModel* model) {
    tagTree()->setModel(model);
    showTagCount();
}

int MainWindow::tagCount() const {
    const QAbstractItemModel* model = tagTree()->model();
    if (!model) {
        return 0;
    }
    int count = 0;
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        const int rows = model->rowCount(parent);
        count += rows;
        for (int row = 0; row < rows; ++row) {
            pending.push_back(model->index(row, 0, parent));
        }
    }
    return count;
}

void MainWindow::showTagCount() {
    status()->setPartText(
        1, m_tagDictionaryLocked ? lockedDictionaryText() : tagCountText(tagCount()));
}

void MainWindow::setTagDictionaryLocked(bool locked) {
    m_tagDictionaryLocked = locked;
    showTagCount();
}

void MainWindow::collapseAllTags() {
    QTreeView* tree = tagTree();
    const QAbstractItemModel* model = tree->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        tree->collapse(model->index(row, 0));
    }
}

void MainWindow::expandAllTags() {
    QTreeView* tree = tagTree();
    const QAbstractItemModel* model = tree->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        tree->expand(model->index(row, 0));
    }
}

// Each window deletes itself when closed.
void MainWindow::showHelpWindow() {
    (new HelpWindow(this))->exec();
}

void MainWindow::showAboutBox() {
    m_dialogs.inform(this, aboutTitle(), aboutText());
}

void MainWindow::showSponsorWindow() {
    (new SponsorWindow(this))->exec();
}

void MainWindow::showChatGroupWindow() {
    (new ChatGroupWindow(this))->exec();
}

FirstRunGuide* MainWindow::showFirstRunGuide() {
    if (!m_guide) {
        m_guide = new FirstRunGuide(this);
    }
    placeOnPointerScreen(*m_guide, frameGeometry().topLeft() + FirstRunGuide::kOffset);
    showOverOwner(*m_guide);
    return m_guide;
}

void MainWindow::applyLayout() {
    m_controls.applyGeometry(computeMainLayout(m_client->size(), m_controls.geometry()));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) {
        applyLayout();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A job still running would go on writing after the window is gone: stop it first.
    m_jobs->stopAndWait();
    if (m_hooks.closeTagDatabase) {
        m_hooks.closeTagDatabase();
    }
    event->accept();
}

}  // namespace qm
