#include "gui/objectdata/object_data_area.h"

#include "gui/objectdata/attachment_commands.h"
#include "gui/objectdata/memo_commands.h"
#include "gui/objectdata/name_tag_commands.h"
#include "gui/objectdata/restore_commands.h"
#include "gui/shell/main_window.h"

namespace qm {

void attachObjectData(MainWindow& window) {
    (new MemoCommands(window))->bind();
    (new AttachmentCommands(window))->bind();
    (new NameTagCommands(window))->bind();
    (new RestoreCommands(window))->bind();
}

}  // namespace qm
