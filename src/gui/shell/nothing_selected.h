// What a command that acts on chosen rows or a chosen tag says when there is none, so that a
// menu entry never ends in silence.
#pragma once

namespace qm {

class MainWindow;

// Names the list shown (the file list or the search results).
void tellNoRowSelected(MainWindow& window);
void tellNoTagSelected(MainWindow& window);
void tellNoFolderChosen(MainWindow& window);

}  // namespace qm
