// A message whose text is a heading and a list of lines (folders that could not be read, objects a
// command left alone): the heading on top and the lines in a scrollable list, in a box of a
// width that fits on the screen whatever the length of the paths. A plain message box would
// grow as wide as the longest line and cut it off at the screen's edge.
#pragma once

#include <QDialog>

#include "gui/dialogs/dialogs.h"

class QListWidget;

namespace qm {

class ListMessageBox : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 560;
    static constexpr int kListHeight = 220;

    ListMessageBox(QWidget* parent, const MessageRequest& request);

    // Whether `text` reads better as a heading and a list than as one message.
    static bool suits(const QString& text);
    QListWidget* lines() const { return m_lines; }
    MessageAnswer answer() const { return m_answer; }

private:
    QListWidget* m_lines;
    MessageAnswer m_answer;
};

}  // namespace qm
