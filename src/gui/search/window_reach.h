// What the search, folder and maintenance commands read from the main window, each behind one
// function so that it can follow the browser and tag tree as they grow: the current folder, the
// checked tags, the result options, and how a folder tree's file list is shown again.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "core/search/tag_search.h"

namespace qm {

class WindowServices;

struct CheckedTags {
    std::vector<std::string> included;  // tree order
    std::vector<std::string> excluded;  // tree order
    bool barEmpty() const { return included.empty() && excluded.empty(); }
};

// The folder the file list shows (the folder tree's selection): the folder-menu commands act on
// it and variant A and the memo search search it. My Computer yields its parsing name.
QString currentFolder(const WindowServices& services);
// Empty or My Computer: no folder a command can walk.
bool isWalkableFolder(const QString& folder);
// Makes `folder` the current folder (the command-line search's folder).
void setCurrentFolder(const WindowServices& services, const QString& folder);
// Lists the current folder again (select My Computer, then the folder).
void refreshFileList(const WindowServices& services);

// The included (checked) and excluded (partly checked) tags of the tag tree, in tree order.
CheckedTags checkedTags(const WindowServices& services);
// The included tags each followed by its ancestors when the add-parent-tags option is on,
// repeats dropped: what the writing commands give.
std::vector<std::string> checkedTagList(const WindowServices& services);

// The two result check boxes under the checked-tags bar.
ResultKinds resultKinds(const WindowServices& services);

// Shows the search result tab and hides the two floating buttons.
void showResultTab(const WindowServices& services);

QString toQString(const std::string& text);

}  // namespace qm
