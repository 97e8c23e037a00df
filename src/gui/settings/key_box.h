// The key box of the custom key editor: it shows the combination the user presses instead of
// taking text, and tells when a combination was completed (or refused).
#pragma once

#include <QLineEdit>

#include "core/settings/key_editor.h"

namespace qm {

class KeyBox : public QLineEdit {
    Q_OBJECT

public:
    explicit KeyBox(QWidget* parent = nullptr);

Q_SIGNALS:
    // After a key went up: the text the box now shows; `refusedPlus` when it ended in "+".
    void combinationShown(const QString& text, bool refusedPlus);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    keys::KeyEditor m_editor;
};

}  // namespace qm
