// The rows the object-data commands act on: the selected rows and the current row of the list
// the tab control shows (the file list or the search result list), and the row updates they make
// afterwards. Rows are found again by their object's path when a command ends, so a list that was
// sorted or refilled meanwhile is never updated at the wrong row.
#pragma once

#include <QList>
#include <QString>
#include <filesystem>
#include <vector>

#include "gui/browser/browser_state.h"
#include "gui/shell/window_services.h"

namespace qm {

class ObjectRowModel;

struct ShownRows {
    bool searchTab = false;
    std::vector<std::filesystem::path> selected;  // ascending row order
    QList<bool> selectedFolders;                  // per selected row: a folder row
    int current = -1;                             // the current row, -1 when none
    std::filesystem::path currentPath;
    bool currentIsFolder = false;

    bool hasCurrent() const { return current >= 0; }
    bool anyFolder() const { return selectedFolders.contains(true); }
    bool anyFile() const { return selectedFolders.contains(false); }
};

ShownRows shownRows(const WindowServices& services);

// Updates rows of one list, found by the object path they showed when the command began.
class RowUpdates {
public:
    RowUpdates(const WindowServices& services, BrowserState& browser, bool searchTab)
        : m_services(services), m_browser(browser), m_searchTab(searchTab) {}

    void setMark(const std::filesystem::path& object, bool marked);
    // The tags column and the mark.
    void setRecord(const std::filesystem::path& object, const QString& tags, bool marked);
    // The new name into column 0 (the object stays in its folder).
    void setName(const std::filesystem::path& object, const std::filesystem::path& renamed);

private:
    int rowOf(const std::filesystem::path& object) const;
    ObjectRowModel* rows() const;

    WindowServices m_services;
    BrowserState& m_browser;
    bool m_searchTab;
};

}  // namespace qm
