// The file-list menu's file-name tag commands: rename the selected files by the checked tags,
// restore their records from the tag blocks of their names, and strip the blocks from their
// names. Each runs on a worker with the wait window open, so a rename that is retried while
// another program holds the file leaves the window painting; rows are updated from what each
// file's result says was done, and failures are named with their reason.
#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "core/store/object_result.h"
#include "core/tagging/selection.h"
#include "gui/browser/browser_state.h"
#include "gui/shell/window_services.h"

namespace qm {

class NameTagCommands : public QObject {
    Q_OBJECT

public:
    NameTagCommands(const WindowServices& services, BrowserState& browser);

    void bind();

    void renameByTags();
    void restoreFromNames();
    void stripNameTags();

private:
    void fillCurrentTags(const std::vector<std::string>& tags);
    void showRenamed(const std::vector<ObjectResult>& results, ShownList list);
    void showRestored(const std::vector<ObjectResult>& results, ShownList list);

    WindowServices m_services;
    BrowserState& m_browser;
};

}  // namespace qm
