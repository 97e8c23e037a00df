// Plugs the tagging commands into the main window: adding and removing tags on the selected
// objects of the file list and the search result list.
#pragma once

namespace qm {

struct BrowserState;
class TagTreeController;
class WindowServices;

void attachTagging(const WindowServices& services, TagTreeController& tags, BrowserState& browser);

}  // namespace qm
