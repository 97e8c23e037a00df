// The memo panel's commands: save the memo box as the memo of the one selected object, find a
// keyword in the memo box and select its first hit, and delete the memos of the selected objects
// (file-list menu). Each writes through the core's memo store and updates the row marks from
// what is stored afterwards; an object whose write failed keeps its old memo and row, and the user
// is told which and why.
#pragma once

#include <QObject>

namespace qm {

class MainWindow;

class MemoCommands : public QObject {
    Q_OBJECT

public:
    explicit MemoCommands(MainWindow& window);

    // Connects the two buttons and binds the menu entry.
    void bind();

    void saveMemo();
    void findInMemo();
    void deleteMemos();

private:
    MainWindow& m_window;
};

// The memo box's text with its line breaks as CR LF, the form memos are stored in.
QString memoWithCrLf(const QString& boxText);
// The position in the memo box (UTF-16 units) of the character at `characters`, counted as the
// memo's characters are counted (a line break is one).
int memoBoxPosition(const QString& boxText, std::size_t characters);

}  // namespace qm
