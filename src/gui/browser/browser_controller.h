// The browser of the main window: lists the folder chosen in the folder tree, by the path box
// (Go, Up, Home), by a double-click on a folder row or by the path sync, keeps the browser state,
// and opens a double-clicked file with the desktop's default application.
#pragma once

#include <QObject>
#include <functional>

#include "gui/browser/browser_state.h"
#include "gui/shell/window_services.h"

class QLineEdit;
class QPushButton;

namespace qm {

class FolderLoader;
class FolderTree;
class ObjectListView;
class SelectionDisplay;
class PathSync;

class BrowserController : public QObject {
    Q_OBJECT

public:
    explicit BrowserController(const WindowServices& services);
    ~BrowserController() override;

    // Other commands read the state and set the current object and active list of their rows.
    BrowserState& state() { return m_state; }
    ObjectListView* fileList() const;

    // Lists the folder again although it is already selected (My Computer, then the folder).
    void refresh();
    // Puts the path into the path box and goes there, as the Go button does.
    void goTo(const QString& path);
    void goUp();
    void goHome();
    void hideFloatingButtons();
    PathSync* pathSync() const { return m_sync; }

    // Opens a file with the desktop's default application; tests replace it.
    std::function<bool(const QString&)> openFile;

    // Search results were put in front: a listing under way then leaves the tab, the status
    // and the panels to them when it ends.
    void noteResultsShown();

Q_SIGNALS:
    // A listing put every row of the folder into the file list.
    void folderListed(const QString& folder, int rows);
    // Status text of a command of the browser that could not be carried out.
    void notice(const QString& text);

private:
    void connectNavigation();
    void connectFileList();
    void listFolder(const QString& path);
    // Selects the folder in the tree, which lists it; false when the tree cannot show it.
    bool showFolder(const QString& path);
    void finishListing(const QString& folder, int rows);
    void activateRow(int row);
    void onTabChanged(int index);
    void setDefaultButtonFor(QObject* focused);
    bool eventFilter(QObject* watched, QEvent* event) override;

    WindowServices m_services;
    BrowserState m_state;
    FolderLoader* m_loader;
    SelectionDisplay* m_selection;
    PathSync* m_sync;
    bool m_listingSwitchesTab = false;
    bool m_resultsShownWhileListing = false;  // the result tab came up after the listing began
    bool m_busyCursor = false;
};

}  // namespace qm
