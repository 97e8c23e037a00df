#include "gui/search/unreadable_report.h"

#include "gui/dialogs/dialogs.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/error_text.h"
#include "gui/shell/window_services.h"

namespace qm {

namespace {

constexpr std::size_t kListedFolders = 10;

}  // namespace

QString unreadableFoldersText(const std::vector<UnreadableFolder>& folders) {
    QString text =
        QStringLiteral("有 %1 个文件夹无法读取，其中的对象未被搜索：").arg(folders.size());
    for (std::size_t i = 0; i < folders.size() && i < kListedFolders; ++i) {
        text += QStringLiteral("\n") + errorText(folders[i].error);
    }
    if (folders.size() > kListedFolders) {
        text += QStringLiteral("\n……另有 %1 个").arg(folders.size() - kListedFolders);
    }
    return text;
}

void reportUnreadableFolders(const WindowServices& services,
                             const std::vector<UnreadableFolder>& folders) {
    if (folders.empty()) {
        return;
    }
    services.dialogs().message(&services.window(),
                               {common_text::errorTitle(), unreadableFoldersText(folders),
                                MessageIcon::Error, MessageButtons::Ok});
}

}  // namespace qm
