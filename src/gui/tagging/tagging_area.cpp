#include "gui/tagging/tagging_area.h"

#include "gui/tagging/add_commands.h"
#include "gui/tagging/remove_commands.h"

namespace qm {

void attachTagging(MainWindow& window) {
    (new AddCommands(window))->bind();
    (new RemoveCommands(window))->bind();
}

}  // namespace qm
