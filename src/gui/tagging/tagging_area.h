// Plugs the tagging commands into the main window: adding and removing tags on the selected
// objects of the file list and the search result list.
#pragma once

namespace qm {

class MainWindow;

void attachTagging(MainWindow& window);

}  // namespace qm
