#include "gui/shell/menu_table.h"

namespace qm {

namespace {

const QString kSeparator;

std::vector<MenuDef> buildMenus() {
    using namespace menus;
    return {
        {kFolderMenu,
         true,
         {QStringLiteral("为其下所有<文件>（包括子夹）添加流标签(&W)"),
          QStringLiteral("为其下所有<文件>（包括子夹）替换文件名标签(&R)"),
          QStringLiteral("为其下所有<文件夹>（包括子夹）替换标签(&Q)"), kSeparator,
          QStringLiteral("删除其下所有<文件>（包括子夹）的标签(&D)"),
          QStringLiteral("删除其下所有<文件>（包括子夹）的备注(&M)"),
          QStringLiteral("删除此文件夹下所有<文件夹>标签(&X)"), kSeparator,
          QStringLiteral("将此<文件夹>加入常用文件夹"),
          QStringLiteral("在资源管理器中打开该文件夹"), kSeparator,
          QStringLiteral("导出其下所有标签和备忘信息")}},
        {kFileMenu,
         true,
         {QStringLiteral("添加已勾选的流标签（&W）"), QStringLiteral("手动添加流标签（&A）"),
          QStringLiteral("为该文件添加附件"), kSeparator, QStringLiteral("删除流标签（&D）"),
          QStringLiteral("删除文件名标签（&N）"), QStringLiteral("删除备注（&B）"),
          QStringLiteral("删除该文件所有附件"), kSeparator,
          QStringLiteral("根据选定标签为<文件>更名（&R）"),
          QStringLiteral("根据文件名恢复流标签（&E）"), kSeparator,
          QStringLiteral("复制到...（&C）"), QStringLiteral("移动到...（&M）"),
          QStringLiteral("删除...(Del)"), kSeparator, QStringLiteral("打开该文件所在文件夹"),
          QStringLiteral("复制完整路径和文件名")}},
        {kSettingsMenu, true, {QStringLiteral("设置面板")}},
        {kMaintenanceMenu,
         true,
         {QStringLiteral("全盘标签整理"), QStringLiteral("导出标签和备注"),
          QStringLiteral("批量修改历史标签")}},
        {kHelpMenu, true, {kHelpEntry, kAboutEntry, kSponsorEntry, kChatGroupEntry}},
        {kQuickFoldersMenu, false, {QStringLiteral("删除此条快捷方式")}},
        {kQuickTagsMenu,
         false,
         {QStringLiteral("添加到“当前勾选标签栏”"), kSeparator,
          QStringLiteral("删除标签（快捷方式）")}},
        {kTagTreeMenu,
         false,
         {QStringLiteral("新增顶级标签"), QStringLiteral("新增同级标签"),
          QStringLiteral("新增下级标签"), kSeparator, QStringLiteral("删除此标签"),
          QStringLiteral("编辑此标签"), kSeparator, QStringLiteral("清空所有勾选"),
          QStringLiteral("清空所有标签"), kSeparator, QStringLiteral("加入快捷标签")}},
        {kCurrentTagsMenu, false, {QStringLiteral("删除选定标签")}},
        {kAttachmentMenu, false, {QStringLiteral("删除附件")}},
    };
}

}  // namespace

const std::vector<MenuDef>& mainWindowMenus() {
    static const std::vector<MenuDef> table = buildMenus();
    return table;
}

}  // namespace qm
