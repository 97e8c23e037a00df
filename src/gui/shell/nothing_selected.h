// What a command that acts on chosen rows or a chosen tag says when there is none, so that a
// menu entry never ends in silence.
#pragma once

namespace qm {

class WindowServices;

// Names the list shown (the file list or the search results).
void tellNoRowSelected(const WindowServices& services);
void tellNoTagSelected(const WindowServices& services);
void tellNoFolderChosen(const WindowServices& services);

}  // namespace qm
