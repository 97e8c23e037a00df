// The selection of the list the tab control shows (the file list or the search result list),
// taken once when a command starts, and the row updates commands make when they end. Rows are
// found again by their object's path, so a list that was sorted or refilled while a command ran
// never gets another object's data. Paths come from the rows' own bytes, so names that are not
// valid UTF-8 reach the core unchanged.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <vector>

#include "core/tagging/selection.h"

namespace qm {

class ObjectRowModel;
class WindowServices;
struct BrowserState;

struct ListSelection {
    ShownList list = ShownList::FileList;
    QList<int> rows;                           // selected rows, ascending
    std::vector<std::filesystem::path> paths;  // their objects, in the same order
    QStringList names;                         // their name column, in the same order
    QList<bool> folders;                       // per selected row: a folder row
    int currentRow = -1;                       // -1 when the list has none
    std::filesystem::path currentPath;
    bool currentIsFolder = false;

    bool searchTab() const { return list == ShownList::SearchResults; }
    bool empty() const { return rows.isEmpty(); }
    bool hasCurrent() const { return currentRow >= 0; }
    bool anyFolder() const { return folders.contains(true); }
    bool anyFile() const { return folders.contains(false); }
    // Files and folders selected together.
    bool mixed() const { return anyFolder() && anyFile(); }
};

// The list on the current tab of the file tabs.
ShownList shownList(const WindowServices& services);
// The selection of `list`, or of the shown list.
ListSelection selectionOf(const WindowServices& services, ShownList list);
ListSelection shownSelection(const WindowServices& services);

// Updates the rows of one list, found by the object path they showed when the command began.
class RowUpdates {
public:
    // With the browser's state, a renamed object stays the one the panels show.
    RowUpdates(const WindowServices& services, ShownList list, BrowserState* browser = nullptr);

    void setMark(const std::filesystem::path& object, bool marked);
    // The tags column and the mark.
    void setRecord(const std::filesystem::path& object, const QString& tags, bool marked);
    // The new name into the name column (the object stays in its folder).
    void setName(const std::filesystem::path& object, const std::filesystem::path& renamed);
    // The object now lives in `folder` (a moved object).
    void setFolder(const std::filesystem::path& object, const QString& folder);

private:
    int rowOf(const std::filesystem::path& object) const;

    ObjectRowModel* m_rows;
    BrowserState* m_browser;
};

}  // namespace qm
