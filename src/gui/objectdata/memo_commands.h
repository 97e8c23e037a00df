// The memo panel's commands: save the memo box as the memo of the one selected object, find a
// keyword in the memo box and select its first hit, and delete the memos of the selected objects
// (file-list menu). Each writes through the core's memo store and updates the row marks from
// what is stored afterwards; an object whose write failed keeps its old memo and row, and the user
// is told which and why.
#pragma once

#include <QObject>
#include "gui/browser/browser_state.h"
#include "gui/shell/window_services.h"

namespace qm {

class MemoCommands : public QObject {
    Q_OBJECT

public:
    MemoCommands(const WindowServices& services, BrowserState& browser);

    // Connects the two buttons and binds the menu entry.
    void bind();

    void saveMemo();
    void findInMemo();
    void deleteMemos();

private:
    WindowServices m_services;
    BrowserState& m_browser;
};

// The memo box's text with its line breaks as CR LF, the form memos are stored in.
QString memoWithCrLf(const QString& boxText);
// The position in the memo box (UTF-16 units) of the character at `characters`, counted as the
// memo's characters are counted (a line break is one).
int memoBoxPosition(const QString& boxText, std::size_t characters);

}  // namespace qm
