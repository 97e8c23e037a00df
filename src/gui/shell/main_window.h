// The main window: the one window through which every function of Quillmark is reached. It
// builds its controls and menus from their tables, lays them out on every resize, runs the
// start-up steps and gathers the services the areas plug into (menus, wait window, jobs,
// dialogs, status bar) for the assembly to hand to them.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "core/settings/config.h"
#include "gui/dialogs/aux_windows.h"
#include "gui/platform/global_hotkeys.h"
#include "gui/shell/control_set.h"
#include "gui/shell/startup_hooks.h"
#include "gui/shell/window_services.h"

class QAbstractItemModel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeView;

namespace qm {

// The controls' and services' classes are declared with the services bundle.
class MainWindow : public QMainWindow, public TagTreeDisplay {
    Q_OBJECT

public:
    static constexpr QSize kStartSize{1098, 680};
    static constexpr QPoint kStartPosition{50, 50};

    // `desktopKeys` is the desktop's key grab (a test's own); without one, start-up takes the grab
    // of the platform the program runs on.
    MainWindow(AppState& state, Dialogs& dialogs,
               std::unique_ptr<GlobalHotkeys> desktopKeys = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    static QString windowTitleText();

    // The start-up steps of the created window, in order. Run once, before the window shows.
    void startUp();

    // What the assembly hands to every area.
    WindowServices services();

    // Services for the parts built on the shell.
    AppState& state() { return m_state; }
    Config& config() { return m_config; }
    Dialogs& dialogs() { return m_dialogs; }
    StartupHooks& hooks() { return m_hooks; }
    MenuRegistry& menus() { return *m_menus; }
    WaitWindowHost& waitWindow() { return *m_wait; }
    JobRunner& jobs() { return *m_jobs; }
    const ControlSet& controls() const { return m_controls; }
    QWidget* clientArea() const { return m_client; }

    // The controls most parts need, typed.
    FolderTree* folderTree() const;
    TabControl* fileTabs() const;
    ObjectListView* fileList() const;
    ResultListView* searchResults() const;
    ReportList* quickFolders() const;
    ReportList* attachments() const;
    QuickTagList* quickTags() const;
    QTreeView* tagTree() const;
    QListWidget* currentTags() const;
    QPlainTextEdit* memoEdit() const;
    QLineEdit* pathEdit() const;
    StatusBar* status() const;

    // Replaces the tag tree's model (the window does not take ownership) and refreshes the
    // tag count in the status bar.
    void setTagTreeModel(QAbstractItemModel* model) override;
    int tagCount() const;
    // Part 1 of the status bar: the tag count, or while the dictionary is locked the reason the
    // tree is empty, so an empty tree is never taken for lost tags.
    void showTagCount() override;
    void setTagDictionaryLocked(bool locked) override;

    // Collapse or expand every top-level tag (the radio buttons and their hotkeys).
    void collapseAllTags() override;
    void expandAllTags();

    // The auxiliary windows. The modal ones return when the user closes them.
    void showHelpWindow();
    void showAboutBox();
    void showSponsorWindow();
    void showChatGroupWindow();
    FirstRunGuide* showFirstRunGuide();
    FirstRunGuide* firstRunGuide() const { return m_guide; }

    // Lays the controls out for the current client size.
    void applyLayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void attachPopupMenus();
    void bindShellCommands();
    void registerConflictingCommands();
    void connectTagTreeRadios();

    // Start-up steps.
    void attachFileListSupport();
    void rootFolderTreeAtMyComputer();
    void styleResultLists();
    void attachFileListColouring();
    void installTagTreeDragHandler();
    void applyStoredSkin();
    void openTagDatabase();
    void fillTagTree();
    void restorePanelsAndOptions();
    void applyFontSize();
    void clearCurrentTags();
    void registerSystemHotkeys();
    GlobalHotkeys& desktopKeys();
    bool runCommandLineSearchIfAsked();
    void colourQuickTags();
    void restyleGroupBoxes();
    void clearTagChecks();
    void clearTagSelection();
    bool isFirstRun() const;

    AppState& m_state;
    Dialogs& m_dialogs;
    Config m_config;
    StartupHooks m_hooks;
    QWidget* m_client;
    ControlSet m_controls;
    std::unique_ptr<MenuRegistry> m_menus;
    WaitWindowHost* m_wait;
    JobRunner* m_jobs;
    QPointer<FirstRunGuide> m_guide;
    // A child of the window, so the grabs end with it.
    GlobalHotkeys* m_desktopKeys = nullptr;
    bool m_started = false;
    bool m_tagDictionaryLocked = false;
};

}  // namespace qm
