#include "gui/shell/nothing_selected.h"

#include "gui/dialogs/dialogs.h"
#include "gui/shell/main_window.h"
#include "gui/widgets/tab_control.h"

namespace qm {

void tellNoRowSelected(MainWindow& window) {
    const bool searchTab = window.fileTabs()->currentIndex() == 1;
    window.dialogs().refuse(&window, QString(),
                            searchTab ? QStringLiteral("请先在搜索结果中选定文件或文件夹。")
                                      : QStringLiteral("请先在文件列表中选定文件或文件夹。"));
}

void tellNoFolderChosen(MainWindow& window) {
    window.dialogs().refuse(&window, QString(), QStringLiteral("请先在文件夹树中选定一个文件夹。"));
}

void tellNoTagSelected(MainWindow& window) {
    window.dialogs().refuse(&window, QString(), QStringLiteral("请先在标签树中选定一个标签。"));
}

}  // namespace qm
