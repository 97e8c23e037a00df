#include "gui/shell/nothing_selected.h"

#include "gui/dialogs/dialogs.h"
#include "gui/shell/window_services.h"
#include "gui/widgets/tab_control.h"

namespace qm {

void tellNoRowSelected(const WindowServices& services) {
    const bool searchTab = services.fileTabs()->currentIndex() == 1;
    services.dialogs().refuse(&services.window(), QString(),
                              searchTab ? QStringLiteral("请先在搜索结果中选定文件或文件夹。")
                                        : QStringLiteral("请先在文件列表中选定文件或文件夹。"));
}

void tellNoFolderChosen(const WindowServices& services) {
    services.dialogs().refuse(&services.window(), QString(),
                              QStringLiteral("请先在文件夹树中选定一个文件夹。"));
}

void tellNoTagSelected(const WindowServices& services) {
    services.dialogs().refuse(&services.window(), QString(),
                              QStringLiteral("请先在标签树中选定一个标签。"));
}

}  // namespace qm
