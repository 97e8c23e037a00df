// The hidden label through which global hotkey presses reach the window: each registered
// hotkey delivers its identifier here and whoever dispatches hotkeys listens to `hotkey`.
#pragma once

#include <QLabel>

namespace qm {

class FeedbackLabel : public QLabel {
    Q_OBJECT

public:
    // Identifiers of the two hotkeys start-up registers.
    static constexpr int kCollapseAll = 1;
    static constexpr int kExpandAll = 2;

    explicit FeedbackLabel(QWidget* parent = nullptr);

    void deliver(int hotkeyId) { Q_EMIT hotkey(hotkeyId); }

Q_SIGNALS:
    void hotkey(int hotkeyId);
};

}  // namespace qm
