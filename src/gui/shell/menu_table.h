// The one table of the main window's menus: the five of the menu bar and the five that only
// right clicks show, each with its entries in order. Code binds an entry by its stable ASCII id,
// never by its display text; an entry with an empty id is a separator.
#pragma once

#include <QString>
#include <vector>

namespace qm {

struct MenuEntryDef {
    const char* id = "";  // stable ASCII id, e.g. "tagTree.newTop"; empty: separator
    QString text;
};

struct MenuDef {
    QString title;
    bool inMenuBar;
    std::vector<MenuEntryDef> entries;
};

const std::vector<MenuDef>& mainWindowMenus();

namespace menus {
inline const QString kFolderMenu = QStringLiteral("文件夹列表菜单(&L)");
inline const QString kFileMenu = QStringLiteral("文件列表菜单(&F)");
inline const QString kSettingsMenu = QStringLiteral("设置面板");
inline const QString kMaintenanceMenu = QStringLiteral("维护工具");
inline const QString kHelpMenu = QStringLiteral("帮助");
inline const QString kQuickFoldersMenu = QStringLiteral("常用文件夹菜单");
inline const QString kQuickTagsMenu = QStringLiteral("常用标签菜单");
inline const QString kTagTreeMenu = QStringLiteral("标签管理器菜单");
inline const QString kCurrentTagsMenu = QStringLiteral("当前对象标签菜单");
inline const QString kAttachmentMenu = QStringLiteral("附件菜单");

// Entries this shell handles itself.
inline const QString kHelpEntry = QStringLiteral("帮助和说明");
inline const QString kAboutEntry = QStringLiteral("关于");
inline const QString kSponsorEntry = QStringLiteral("赞助");
inline const QString kChatGroupEntry = QStringLiteral("QQ交流群");
}  // namespace menus

}  // namespace qm
