#include "gui/objectdata/object_data_area.h"

#include "gui/objectdata/attachment_commands.h"
#include "gui/objectdata/memo_commands.h"
#include "gui/objectdata/name_tag_commands.h"
#include "gui/objectdata/restore_commands.h"
#include "gui/shell/window_services.h"

namespace qm {

AttachmentCommands& attachObjectData(const WindowServices& services, BrowserState& browser) {
    (new MemoCommands(services, browser))->bind();
    auto* attachments = new AttachmentCommands(services, browser);
    attachments->bind();
    (new NameTagCommands(services, browser))->bind();
    (new RestoreCommands(services, browser))->bind();
    return *attachments;
}

}  // namespace qm
