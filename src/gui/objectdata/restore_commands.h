// Bringing back tags whose record another program dropped (an editor's save, a copy, a sync)
// from the copy in the folder's descript.ion: for the selected objects, and for every file below
// a folder. The same repair `quillmark-cli doctor --repair` makes.
#pragma once

#include <QObject>
#include "gui/browser/browser_state.h"
#include "gui/shell/window_services.h"

namespace qm {

class RestoreCommands : public QObject {
    Q_OBJECT

public:
    RestoreCommands(const WindowServices& services, BrowserState& browser);
    void bind();

private:
    void restoreSelected();
    void restoreBelow();

    WindowServices m_services;
    BrowserState& m_browser;
};

}  // namespace qm
