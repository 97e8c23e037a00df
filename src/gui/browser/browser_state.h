// What the browser shares with every command that acts on its lists: the folder the file list
// shows, the object last selected, and which list it came from.
#pragma once

#include <QString>

namespace qm {

class ObjectListView;

struct BrowserState {
    static constexpr int kFileListActive = 2;
    static constexpr int kSearchResultsActive = 3;

    // With its trailing "/", or the My Computer parsing name; empty before the first listing.
    QString currentFolder;
    // Full path of the object last selected in either list.
    QString currentObject;
    int activeList = kFileListActive;
    // The list the tab control shows, whose selected rows the list commands act on.
    ObjectListView* shownList = nullptr;
};

}  // namespace qm
