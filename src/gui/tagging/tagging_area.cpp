#include "gui/tagging/tagging_area.h"

#include "gui/tagging/add_commands.h"
#include "gui/tagging/remove_commands.h"

namespace qm {

void attachTagging(const WindowServices& services, TagTreeController& tags, BrowserState& browser) {
    (new AddCommands(services, tags))->bind();
    (new RemoveCommands(services, browser))->bind();
}

}  // namespace qm
