// The start-up steps of the main window, in the order they run once the window is created.
// Steps whose behaviour belongs to parts not built into the shell call the matching hook.
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QShortcut>
#include <QTreeView>
#include <filesystem>

#include "gui/dialogs/dialogs.h"
#include "gui/platform/global_hotkeys.h"
#include "gui/shell/app_state.h"
#include "gui/shell/control_names.h"
#include "gui/shell/main_window.h"
#include "gui/views/feedback_label.h"
#include "gui/views/folder_tree.h"
#include "gui/views/object_list_view.h"
#include "gui/views/quick_tag_list.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/skins.h"

namespace qm {

namespace {

void call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

struct SystemHotkey {
    QKeyCombination key;
    int id;
    const char* shown;  // as the radio button's tooltip names it
};

const SystemHotkey kSystemHotkeys[] = {
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Left, FeedbackLabel::kCollapseAll, "Ctrl + Shift + ←"},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Right, FeedbackLabel::kExpandAll, "Ctrl + Shift + →"},
};

void reportTakenHotkeys(MainWindow& window, Dialogs& dialogs, const QStringList& keys) {
    if (keys.isEmpty()) {
        return;
    }
    dialogs.inform(&window, QStringLiteral("系统热键"),
                   QStringLiteral("系统热键 %1 已被其他程序占用，"
                                  "本程序只能在自己的窗口有焦点时响应它。")
                       .arg(keys.join(QStringLiteral("、"))));
}

}  // namespace

void MainWindow::startUp() {
    if (m_started) {
        return;
    }
    m_started = true;
    attachFileListSupport();
    rootFolderTreeAtMyComputer();
    styleResultLists();
    attachFileListColouring();
    // Qt delivers a control's own events to the control, so no notification reflector is
    // needed before the tag tree's drag handler.
    installTagTreeDragHandler();
    applyStoredSkin();
    openTagDatabase();
    fillTagTree();
    restorePanelsAndOptions();
    clearCurrentTags();
    showTagCount();
    registerSystemHotkeys();
    if (runCommandLineSearchIfAsked()) {
        return;
    }
    colourQuickTags();
    restyleGroupBoxes();
    collapseAllTags();
    clearTagChecks();
    clearTagSelection();
}

void MainWindow::attachFileListSupport() {
    call(m_hooks.attachFileList);
}

void MainWindow::rootFolderTreeAtMyComputer() {
    folderTree()->resetToMyComputer();
}

void MainWindow::styleResultLists() {
    searchResults()->setGridLines(true);
    searchResults()->setSelectionBehavior(QAbstractItemView::SelectRows);
    fileList()->setGridLines(true);
}

// Type column in blue, tags column in red, the rest dark grey, all on white.
void MainWindow::attachFileListColouring() {
    fileList()->setColumnColours(QColor(0xFF, 0xFF, 0xFF), QColor(0x16, 0x16, 0x16),
                                 {{2, QColor(0x00, 0x00, 0xFF)}, {3, QColor(0xFF, 0x00, 0x00)}});
}

void MainWindow::installTagTreeDragHandler() {
    call(m_hooks.installTagTreeDragHandler);
}

void MainWindow::applyStoredSkin() {
    const int skin = storedSkin(m_config);
    if (skin != 0) {
        applySkin(skin);
    }
}

bool MainWindow::isFirstRun() const {
    std::error_code error;
    return !std::filesystem::exists(m_state.programFolder() / "data" / "taglist.edb", error);
}

void MainWindow::openTagDatabase() {
    if (isFirstRun()) {
        showFirstRunGuide();
        call(m_hooks.onFirstRun);
    }
    call(m_hooks.openTagDatabase);
}

void MainWindow::fillTagTree() {
    call(m_hooks.fillTagTree);
}

void MainWindow::restorePanelsAndOptions() {
    call(m_hooks.restoreQuickPanels);
    applyFontSize();
    call(m_hooks.restoreDefaultSearchPaths);
    m_state.addParentTags = m_config.read(config::kAddParentTags) == config::kTrue;
    call(m_hooks.restoreKeyBindings);
}

void MainWindow::applyFontSize() {
    const int size = m_config.readInt(config::kFontSize);
    if (size <= 0) {
        return;  // not a size: the controls keep the window's font
    }
    m_state.fontSize = size;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             tagTree(), quickTags(), quickFolders(), fileList(), searchResults(), currentTags()}) {
        QFont font = widget->font();
        font.setPointSize(size);
        widget->setFont(font);
    }
}

void MainWindow::clearCurrentTags() {
    currentTags()->clear();
}

// Each key is taken for the whole desktop where the desktop allows it; otherwise, or when another
// program holds it, it works while a window of the program has the focus.
void MainWindow::registerSystemHotkeys() {
    auto* feedback = m_controls.get<FeedbackLabel>(ui::kFeedbackLabel);
    GlobalHotkeys* desktop = &desktopKeys();
    connect(desktop, &GlobalHotkeys::pressed, feedback, &FeedbackLabel::deliver);
    QStringList taken;
    for (const SystemHotkey& key : kSystemHotkeys) {
        auto* shortcut = new QShortcut(QKeySequence(key.key), this);
        shortcut->setObjectName(QStringLiteral("系统热键_%1").arg(key.id));
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, feedback,
                [feedback, id = key.id] { feedback->deliver(id); });
        const GlobalHotkeys::Grab grab = desktop->grab(key.id, key.key);
        shortcut->setEnabled(grab != GlobalHotkeys::Grab::Grabbed);
        if (grab == GlobalHotkeys::Grab::Taken) {
            taken << QString::fromUtf8(key.shown);
        }
    }
    reportTakenHotkeys(*this, m_dialogs, taken);
    // Until the key bindings take over the feedback label, the two hotkeys do what the radio
    // buttons do and tick the matching one.
    connect(feedback, &FeedbackLabel::hotkey, this, [this](int id) {
        const bool collapse = id == FeedbackLabel::kCollapseAll;
        const QString& radio = collapse ? ui::kCollapseRadio : ui::kExpandRadio;
        m_controls.get<QRadioButton>(radio)->setChecked(true);
        collapse ? collapseAllTags() : expandAllTags();
    });
}

// The grab the window was given, else the grab of the platform the program runs on, taken when
// the keys are first registered.
GlobalHotkeys& MainWindow::desktopKeys() {
    if (!m_desktopKeys) {
        m_desktopKeys = makeGlobalHotkeys().release();
        m_desktopKeys->setParent(this);
    }
    return *m_desktopKeys;
}

bool MainWindow::runCommandLineSearchIfAsked() {
    if (m_state.arguments().size() < 3) {
        return false;
    }
    call(m_hooks.runCommandLineSearch);
    return true;
}

void MainWindow::colourQuickTags() {
    QPalette palette = quickTags()->palette();
    palette.setColor(QPalette::Text, QColor(0x1F, 0x49, 0x7D));
    quickTags()->setPalette(palette);
}

void MainWindow::restyleGroupBoxes() {
    qm::restyleGroupBoxes(m_controls.widget(ui::kQuickTagsGroup), 1);
    qm::restyleGroupBoxes(m_controls.widget(ui::kTagsGroup), 1);
    qm::restyleGroupBoxes(m_controls.widget(ui::kMemoGroup), 0);
    qm::restyleGroupBoxes(m_controls.widget(ui::kAttachmentGroup), 0);
}

void MainWindow::clearTagChecks() {
    if (m_hooks.clearTagChecks) {
        m_hooks.clearTagChecks();
        return;
    }
    QAbstractItemModel* model = tagTree()->model();
    std::vector<QModelIndex> pending{QModelIndex()};
    while (model && !pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex item = model->index(row, 0, parent);
            if (model->data(item, Qt::CheckStateRole).isValid()) {
                model->setData(item, Qt::Unchecked, Qt::CheckStateRole);
            }
            pending.push_back(item);
        }
    }
}

void MainWindow::clearTagSelection() {
    tagTree()->clearSelection();
    tagTree()->setCurrentIndex(QModelIndex());
}

}  // namespace qm
