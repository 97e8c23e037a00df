#include "gui/shell/menu_table.h"

namespace qm {

namespace {

const MenuEntryDef kSeparator{};

std::vector<MenuDef> buildMenus() {
    using namespace menus;
    return {
        {kFolderMenu,
         true,
         {{"folder.addTagsBelow", QStringLiteral("为其下所有<文件>（包括子夹）添加流标签(&W)")},
          {"folder.setNameTagsBelow",
           QStringLiteral("为其下所有<文件>（包括子夹）替换文件名标签(&R)")},
          {"folder.setFolderTagsBelow",
           QStringLiteral("为其下所有<文件夹>（包括子夹）替换标签(&Q)")},
          kSeparator,
          {"folder.clearTagsBelow", QStringLiteral("删除其下所有<文件>（包括子夹）的标签(&D)")},
          {"folder.clearMemosBelow", QStringLiteral("删除其下所有<文件>（包括子夹）的备注(&M)")},
          {"folder.clearFolderTagsBelow", QStringLiteral("删除此文件夹下所有<文件夹>标签(&X)")},
          kSeparator,
          {"folder.restoreLostBelow",
           QStringLiteral("从descript.ion恢复其下所有<文件>丢失的流标签(&H)")},
          kSeparator,
          {"folder.addQuickFolder", QStringLiteral("将此<文件夹>加入常用文件夹")},
          {"folder.openInFileManager", QStringLiteral("在资源管理器中打开该文件夹")},
          kSeparator,
          {"folder.export", QStringLiteral("导出其下所有标签和备忘信息")}}},
        {kFileMenu,
         true,
         {{"file.assignChecked", QStringLiteral("添加已勾选的流标签（&W）")},
          {"file.addManual", QStringLiteral("手动添加流标签（&A）")},
          {"file.addAttachment", QStringLiteral("为该文件添加附件")},
          kSeparator,
          {"file.removeTags", QStringLiteral("删除流标签（&D）")},
          {"file.stripNameTags", QStringLiteral("删除文件名标签（&N）")},
          {"file.deleteMemo", QStringLiteral("删除备注（&B）")},
          {"file.deleteAttachments", QStringLiteral("删除该文件所有附件")},
          kSeparator,
          {"file.renameByTags", QStringLiteral("根据选定标签为<文件>更名（&R）")},
          {"file.restoreFromName", QStringLiteral("根据文件名恢复流标签（&E）")},
          {"file.restoreFromMirror", QStringLiteral("从descript.ion恢复丢失的流标签（&H）")},
          kSeparator,
          {"file.copyTo", QStringLiteral("复制到...（&C）")},
          {"file.moveTo", QStringLiteral("移动到...（&M）")},
          {"file.delete", QStringLiteral("删除...(Del)")},
          kSeparator,
          {"file.openFolder", QStringLiteral("打开该文件所在文件夹")},
          {"file.copyPath", QStringLiteral("复制完整路径和文件名")}}},
        {kSettingsMenu, true, {{"settings.open", QStringLiteral("设置面板")}}},
        {kMaintenanceMenu,
         true,
         {{"maintenance.reorganise", QStringLiteral("全盘标签整理")},
          {"maintenance.export", QStringLiteral("导出标签和备注")},
          {"maintenance.renameTag", QStringLiteral("批量修改历史标签")}}},
        {kHelpMenu,
         true,
         {{"help.help", kHelpEntry},
          {"help.about", kAboutEntry},
          {"help.sponsor", kSponsorEntry},
          {"help.chatGroup", kChatGroupEntry}}},
        {kQuickFoldersMenu, false, {{"quickFolders.remove", QStringLiteral("删除此条快捷方式")}}},
        {kQuickTagsMenu,
         false,
         {{"quickTags.check", QStringLiteral("添加到“当前勾选标签栏”")},
          kSeparator,
          {"quickTags.remove", QStringLiteral("删除标签（快捷方式）")}}},
        {kTagTreeMenu,
         false,
         {{"tagTree.newTop", QStringLiteral("新增顶级标签")},
          {"tagTree.newSibling", QStringLiteral("新增同级标签")},
          {"tagTree.newChild", QStringLiteral("新增下级标签")},
          kSeparator,
          {"tagTree.delete", QStringLiteral("删除此标签")},
          {"tagTree.edit", QStringLiteral("编辑此标签")},
          kSeparator,
          {"tagTree.clearChecks", QStringLiteral("清空所有勾选")},
          {"tagTree.clearAll", QStringLiteral("清空所有标签")},
          kSeparator,
          {"tagTree.addQuickTag", QStringLiteral("加入快捷标签")}}},
        {kCurrentTagsMenu, false, {{"currentTags.remove", QStringLiteral("删除选定标签")}}},
        {kAttachmentMenu, false, {{"attachments.deleteOne", QStringLiteral("删除附件")}}},
    };
}

}  // namespace

const std::vector<MenuDef>& mainWindowMenus() {
    static const std::vector<MenuDef> table = buildMenus();
    return table;
}

}  // namespace qm
