// The command-line search mode: started as `quillmark /f|/c|/m FOLDER TEXT...`, the window ends
// the program's other running copies, makes FOLDER the current folder and searches it on a
// worker with the wait window showing its progress, then shows the rows as found.
#pragma once

#include <QObject>
#include <chrono>
#include "gui/shell/window_services.h"

namespace qm {

class SearchController;

class CommandLineStart : public QObject {
    Q_OBJECT

public:
    // How long other copies get to close after being asked.
    static constexpr std::chrono::milliseconds kGrace{3000};

    CommandLineStart(const WindowServices& services, SearchController& search);

    // Sets the window's start-up hook; the search starts when start-up reaches it.
    void install();
    void run();

private:
    WindowServices m_services;
    SearchController& m_search;
};

}  // namespace qm
