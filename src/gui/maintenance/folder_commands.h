// The folder menu's commands on a whole folder tree below the current folder: add the checked
// tags to every file, delete every file's tags or memo, replace or delete every sub-folder's
// tags, replace every file's name tags, and export the tree's tags and memos. Each asks what it
// must, then runs on a worker with the wait window open; a stopped run leaves every object
// either as it was or fully updated and says how far it got.
#pragma once

#include <QObject>
#include <functional>

#include "core/platform/error.h"
#include "core/store/object_result.h"
#include "gui/shell/window_services.h"

namespace qm {

class TagStore;

class FolderCommands : public QObject {
    Q_OBJECT

public:
    explicit FolderCommands(const WindowServices& services);

    // Binds the menu entries.
    void bind();

    void addTagsBelow();
    void clearTagsBelow();
    void setFolderTagsBelow();
    void clearFolderTagsBelow();
    void clearMemosBelow();
    void setNameTagsBelow();
    void exportFolder();

private:
    // False, after telling the user, when no folder is current ("我的电脑" or nothing): every
    // command here works on one folder and everything below it.
    bool requireFolder(const QString& folder);
    using Work = std::function<Result<BelowSummary>(TagStore&, const BatchOptions&)>;
    // Runs `work` on the current folder's tree; `after` runs on the user-interface thread when
    // the run was not refused as a whole.
    void runBelow(const QString& waitText, Work work, std::function<void()> after);
    void fillCurrentTags(const QString& marker, const std::vector<std::string>& tags);
    void unmarkFolderRows();

    WindowServices m_services;
};

}  // namespace qm
