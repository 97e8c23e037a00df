#include "gui/browser/browser_controller.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include "core/store/record.h"
#include "core/store/tag_store.h"
#include "gui/browser/folder_listing.h"
#include "gui/browser/folder_loader.h"
#include "gui/browser/object_texts.h"
#include "gui/browser/path_sync.h"
#include "gui/browser/selection_display.h"
#include "gui/shell/app_state.h"
#include "gui/shell/control_names.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/window_services.h"
#include "gui/views/folder_tree.h"
#include "gui/views/object_list_view.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/tab_control.h"

namespace qm {

namespace {

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder.append(QLatin1Char('/'));
    }
    return folder;
}

QString foundText(int rows) {
    return QStringLiteral("找到了 %1 个文件或文件夹").arg(rows);
}

}  // namespace

BrowserController::BrowserController(const WindowServices& services)
    : QObject(&services.window()),
      m_services(services),
      m_loader(new FolderLoader(services.state(), *services.fileList()->rows(), this)),
      m_selection(new SelectionDisplay(services, m_state, this)),
      m_sync(new PathSync(this)) {
    openFile = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    // Both lists re-read a row's object the same way after a command changed it.
    const ObjectRowModel::RowReader reader = [&state = services.state()](ObjectRow& row) {
        readRowData(state.streams(), state.files(), row);
    };
    services.fileList()->rows()->setReader(reader);
    services.searchResults()->results()->setReader(reader);
    m_state.shownList = services.fileList();
    connectNavigation();
    connectFileList();
    connect(m_loader, &FolderLoader::finished, this, &BrowserController::finishListing);
    connect(this, &BrowserController::notice, this,
            [this](const QString& text) { m_services.status()->setPartText(2, text); });
}

BrowserController::~BrowserController() = default;

ObjectListView* BrowserController::fileList() const {
    return m_services.fileList();
}

void BrowserController::connectNavigation() {
    const ControlSet& c = m_services.controls();
    connect(m_services.folderTree(), &FolderTree::folderSelected, this,
            &BrowserController::listFolder);
    connect(c.get<QPushButton>(ui::kGoButton), &QPushButton::clicked, this,
            [this] { goTo(m_services.pathEdit()->text()); });
    connect(m_services.pathEdit(), &QLineEdit::returnPressed, this,
            [this] { goTo(m_services.pathEdit()->text()); });
    connect(c.get<QPushButton>(ui::kUpButton), &QPushButton::clicked, this,
            &BrowserController::goUp);
    connect(c.get<QPushButton>(ui::kHomeButton), &QPushButton::clicked, this,
            &BrowserController::goHome);
    connect(c.get<QPushButton>(ui::kSyncButton), &QPushButton::clicked, this, [this] {
        const QString path = m_sync->read();
        path.isEmpty() ? Q_EMIT notice(PathSync::nothingReadText()) : goTo(path);
    });
    connect(m_services.fileTabs(), &TabControl::currentChanged, this,
            &BrowserController::onTabChanged);
    for (const QString* name : {&ui::kPathEdit, &ui::kTagSearchEdit, &ui::kMemoSearchEdit}) {
        c.widget(*name)->installEventFilter(this);
    }
}

void BrowserController::connectFileList() {
    ObjectListView* list = fileList();
    connect(list, &ObjectListView::rowActivated, this, &BrowserController::activateRow);
    connect(list, &ObjectListView::deletePressed, this, [this] {
        if (QAction* remove = m_services.menus().entry(QStringLiteral("file.delete"));
            remove && remove->isEnabled()) {
            remove->trigger();
        }
    });
    connect(list, &ObjectListView::scrolledByWheel, this, &BrowserController::hideFloatingButtons);
    connect(list, &ObjectListView::pressedOnNothing, this, [this] {
        if (fileList()->currentRow() < 0) {
            hideFloatingButtons();
        }
    });
}

void BrowserController::hideFloatingButtons() {
    m_services.controls().widget(ui::kFloatAssignButton)->hide();
    m_services.controls().widget(ui::kFloatTagButton)->hide();
}

void BrowserController::listFolder(const QString& path) {
    hideFloatingButtons();
    m_state.activeList = BrowserState::kFileListActive;
    if (path.isEmpty() || path == ui::kMyComputer) {
        m_state.currentFolder = ui::kMyComputer;
        m_loader->cancel();
        return;
    }
    m_state.currentFolder = withSlash(path);
    m_resultsShownWhileListing = false;
    m_services.status()->setPartText(0, m_state.currentFolder);
    m_services.pathEdit()->setText(m_state.currentFolder);
    if (!m_busyCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_busyCursor = true;
    }
    m_loader->start(m_state.currentFolder);
}

void BrowserController::finishListing(const QString& folder, int rows) {
    fileList()->sortAgain();
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
    if (m_resultsShownWhileListing) {
        // Search results came up while the folder was read: they stay in front, with their own
        // status and panels; going back to the file list lists the folder again.
        Q_EMIT folderListed(folder, rows);
        return;
    }
    m_listingSwitchesTab = true;
    m_services.fileTabs()->setCurrentIndex(0);
    m_listingSwitchesTab = false;
    AppState& app = m_services.state();
    const auto record = TagStore(app.streams(), app.files()).readFolderRecord(folder.toStdString());
    m_services.currentTags()->clear();
    m_services.currentTags()->addItems(
        recordLines(QString::fromStdString(record ? tidyRecord(*record) : std::string())));
    m_services.pathEdit()->setText(folder);
    m_services.status()->setPartText(2, foundText(rows));
    Q_EMIT folderListed(folder, rows);
}

void BrowserController::refresh() {
    const QString folder = m_state.currentFolder;
    FolderTree* tree = m_services.folderTree();
    tree->selectPath(ui::kMyComputer);
    if (!tree->selectPath(folder)) {
        listFolder(folder);  // a folder the tree does not show (a double-clicked one)
    }
}

void BrowserController::goTo(const QString& path) {
    const QString text = path.trimmed();
    if (text.isEmpty()) {
        return;
    }
    m_services.pathEdit()->setText(text);
    if (!showFolder(text)) {
        Q_EMIT notice(QStringLiteral("无法打开该路径：") + text);
    }
}

// The tree follows the list: a folder it already has selected raises no event of its own (the
// list may show another folder after a double-click), so that one is listed directly.
bool BrowserController::showFolder(const QString& path) {
    FolderTree* tree = m_services.folderTree();
    if (path != ui::kMyComputer && tree->currentPath() == QDir::cleanPath(path)) {
        listFolder(tree->currentPath());
        return true;
    }
    return tree->selectPath(path);
}

void BrowserController::goUp() {
    const QString folder = m_state.currentFolder;
    if (folder.isEmpty() || folder == ui::kMyComputer ||
        QDir::cleanPath(folder) == QStringLiteral("/")) {
        return;
    }
    const QString clean = QDir::cleanPath(folder);
    const QString parent = clean.left(clean.lastIndexOf(QLatin1Char('/')) + 1);
    goTo(parent);
}

void BrowserController::goHome() {
    m_services.folderTree()->resetToMyComputer();
    m_services.pathEdit()->clear();
}

// A folder row lists its folder without telling the tree; a file row opens the file.
void BrowserController::activateRow(int row) {
    ObjectRowModel* rows = fileList()->rows();
    if (row < 0 || row >= rows->rowCount()) {
        return;
    }
    const QString path = rows->pathOf(row);
    if (rows->isFolderRow(row)) {
        // The tree selects the folder too, so that Up and Go start from what the list shows.
        if (!showFolder(path)) {
            listFolder(path);  // a folder outside the tree's roots
        }
        return;
    }
    m_state.currentObject = path;
    if (openFile && !openFile(path)) {
        Q_EMIT notice(QStringLiteral("无法打开该文件：") + path);
    }
}

void BrowserController::noteResultsShown() {
    m_resultsShownWhileListing = true;
}

void BrowserController::onTabChanged(int index) {
    m_state.shownList = index == 0 ? fileList() : nullptr;
    if (index == 0 && !m_listingSwitchesTab && !m_state.currentFolder.isEmpty() &&
        m_state.currentFolder != ui::kMyComputer) {
        refresh();
    } else if (index == 1) {
        noteResultsShown();
        hideFloatingButtons();
    }
}

// Enter in each of the three edit boxes presses the button that belongs to it.
void BrowserController::setDefaultButtonFor(QObject* focused) {
    const ControlSet& c = m_services.controls();
    const std::pair<const QString*, const QString*> pairs[] = {
        {&ui::kPathEdit, &ui::kGoButton},
        {&ui::kTagSearchEdit, &ui::kTagSearchButton},
        {&ui::kMemoSearchEdit, &ui::kSearchInPathButton},
    };
    for (const auto& [edit, button] : pairs) {
        c.get<QPushButton>(*button)->setDefault(c.widget(*edit) == focused);
    }
}

bool BrowserController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        setDefaultButtonFor(watched);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qm
