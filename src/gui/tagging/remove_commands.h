// Taking tags away: every tag of the selected objects of the shown list (the file-list menu and
// its hotkey), or the tag selected in the current tags box from the current object (that box's
// menu).
#pragma once

#include <QObject>
#include <filesystem>

#include "core/store/record.h"
#include "gui/browser/browser_state.h"
#include "gui/browser/list_selection.h"
#include "gui/shell/window_services.h"

namespace qm {

class RemoveCommands : public QObject {
    Q_OBJECT

public:
    RemoveCommands(const WindowServices& services, BrowserState& browser);

    void bind();

    void removeAllTags();
    void removeSelectedTag();

private:
    // The object of the current row of `list` (for a folder record without a current row in the
    // file list, the listed folder itself); empty when there is none.
    std::filesystem::path currentObject(ShownList list, ObjectKind recordKind) const;

    WindowServices m_services;
    BrowserState& m_browser;
};

}  // namespace qm
