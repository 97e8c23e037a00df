// What an area of the main window works with: the shell's services (state, settings, dialogs,
// start-up hooks, menus, wait window, jobs, status bar) and the window's controls, typed. The
// assembly hands a copy to each area's constructor, so that no area depends on the window itself.
#pragma once

#include "core/settings/config.h"
#include "gui/shell/control_set.h"
#include "gui/shell/startup_hooks.h"

class QAbstractItemModel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeView;
class QWidget;

namespace qm {

class AppState;
class Dialogs;
class FolderTree;
class JobRunner;
class MenuRegistry;
class ObjectListView;
class QuickTagList;
class ReportList;
class ResultListView;
class StatusBar;
class TabControl;
class WaitWindowHost;

// The window's part in showing the tag tree: its model, the tag count in the status bar and the
// collapse radio button's command.
class TagTreeDisplay {
public:
    // Replaces the tag tree's model (not owned) and refreshes the tag count.
    virtual void setTagTreeModel(QAbstractItemModel* model) = 0;
    virtual void showTagCount() = 0;
    virtual void setTagDictionaryLocked(bool locked) = 0;
    virtual void collapseAllTags() = 0;

protected:
    ~TagTreeDisplay() = default;
};

// The controls most areas need, typed.
struct WindowControls {
    FolderTree* folderTree = nullptr;
    TabControl* fileTabs = nullptr;
    ObjectListView* fileList = nullptr;
    ResultListView* searchResults = nullptr;
    ReportList* quickFolders = nullptr;
    ReportList* attachments = nullptr;
    QuickTagList* quickTags = nullptr;
    QTreeView* tagTree = nullptr;
    QListWidget* currentTags = nullptr;
    QPlainTextEdit* memoEdit = nullptr;
    QLineEdit* pathEdit = nullptr;
    StatusBar* status = nullptr;
};

class WindowServices {
public:
    struct Parts {
        QWidget* window;
        AppState* state;
        Config* config;
        Dialogs* dialogs;
        StartupHooks* hooks;
        MenuRegistry* menus;
        WaitWindowHost* waitWindow;
        JobRunner* jobs;
        const ControlSet* controls;
        TagTreeDisplay* tagTreeDisplay;
        WindowControls typed;
    };

    explicit WindowServices(const Parts& parts) : m_parts(parts) {}

    // The owner of the areas' objects and the parent of every box they show.
    QWidget& window() const { return *m_parts.window; }
    AppState& state() const { return *m_parts.state; }
    Config& config() const { return *m_parts.config; }
    Dialogs& dialogs() const { return *m_parts.dialogs; }
    StartupHooks& hooks() const { return *m_parts.hooks; }
    MenuRegistry& menus() const { return *m_parts.menus; }
    WaitWindowHost& waitWindow() const { return *m_parts.waitWindow; }
    JobRunner& jobs() const { return *m_parts.jobs; }
    const ControlSet& controls() const { return *m_parts.controls; }
    TagTreeDisplay& tagTreeDisplay() const { return *m_parts.tagTreeDisplay; }

    FolderTree* folderTree() const { return m_parts.typed.folderTree; }
    TabControl* fileTabs() const { return m_parts.typed.fileTabs; }
    ObjectListView* fileList() const { return m_parts.typed.fileList; }
    ResultListView* searchResults() const { return m_parts.typed.searchResults; }
    ReportList* quickFolders() const { return m_parts.typed.quickFolders; }
    ReportList* attachments() const { return m_parts.typed.attachments; }
    QuickTagList* quickTags() const { return m_parts.typed.quickTags; }
    QTreeView* tagTree() const { return m_parts.typed.tagTree; }
    QListWidget* currentTags() const { return m_parts.typed.currentTags; }
    QPlainTextEdit* memoEdit() const { return m_parts.typed.memoEdit; }
    QLineEdit* pathEdit() const { return m_parts.typed.pathEdit; }
    StatusBar* status() const { return m_parts.typed.status; }

private:
    Parts m_parts;
};

}  // namespace qm
