// Bringing back tags whose record another program dropped (an editor's save, a copy, a sync)
// from the copy in the folder's descript.ion: for the selected objects, and for every file below
// a folder. The same repair `quillmark-cli doctor --repair` makes.
#pragma once

#include <QObject>

namespace qm {

class MainWindow;

class RestoreCommands : public QObject {
    Q_OBJECT

public:
    explicit RestoreCommands(MainWindow& window);
    void bind();

private:
    void restoreSelected();
    void restoreBelow();

    MainWindow& m_window;
};

}  // namespace qm
