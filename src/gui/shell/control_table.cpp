#include "gui/shell/control_table.h"

#include "gui/shell/control_names.h"

namespace qm {

namespace {

using K = ControlKind;
using namespace ui;

// Design places of the controls whose place the layout leaves as it is; sizes the layout
// computes are placeholders here.
std::vector<ControlDef> buildTable() {
    const QString client;
    // One control per entry, so that the list reads as a table.
    // clang-format off
    return {
        {kFolderBox, K::GroupBox, client, {5, 5, 873, 626},
         QStringLiteral("目录及文件管理器-请使用右键菜单进行各项操作..."), {}},
        {kFolderTree, K::FolderTree, kFolderBox, {5, 14, 280, 398}, {}, {}},
        {kQuickFolders, K::ListView, kFolderBox, {5, 414, 280, 208}, {}, {}},
        {kFileTabs, K::TabControl, kFolderBox, {287, 14, 583, 348}, {}, {}},
        {kHomeButton, K::Button, kFileTabs, {146, 0, 23, 22}, {},
         QStringLiteral("回到<我的电脑>"), -1, QStyle::SP_DirHomeIcon},
        {kUpButton, K::Button, kFileTabs, {171, 0, 23, 22}, {},
         QStringLiteral("回到上一级路径(F6)"), -1, QStyle::SP_FileDialogToParent},
        {kPathLabel, K::Label, kFileTabs, {198, 0, 38, 22}, QStringLiteral("路径："), {}},
        {kPathEdit, K::EditBox, kFileTabs, {238, 0, 269, 22}, {}, {}},
        {kGoButton, K::Button, kFileTabs, {512, 0, 26, 22}, {}, {}, -1,
         QStyle::SP_ArrowForward},
        {kSyncButton, K::Button, kFileTabs, {543, 0, 23, 22}, {},
         QStringLiteral("定位至当前资源管理器路径（F7）"), -1, QStyle::SP_BrowserReload},
        {kFileList, K::ListView, kFileTabs, {2, 23, 578, 321}, {}, {}, 0},
        {kSearchResults, K::ListView, kFileTabs, {2, 23, 578, 321}, {}, {}, 1},
        {kCheckedLabel, K::Label, kFolderBox, {288, 367, 84, 20},
         QStringLiteral("当前勾选标签："), {}},
        {kCheckedBar, K::Label, kFolderBox, {374, 367, 346, 20}, {}, {}},
        {kClearChecksButton, K::Button, kFolderBox, {723, 367, 24, 21}, QStringLiteral("×"),
         QStringLiteral("清空标签树的所有勾选状态，同时清空此勾选标签展示栏内容")},
        {kSearchButton, K::Button, kFolderBox, {757, 367, 105, 21},
         QStringLiteral("搜索文件(夹)"), QStringLiteral("按指定条件，搜索符合的文件或目录")},
        {kIncludeLabel, K::Label, kFolderBox, {288, 389, 84, 20},
         QStringLiteral("搜索结果包含："), {}},
        {kFilesCheck, K::CheckBox, kFolderBox, {382, 389, 48, 20}, QStringLiteral("文件"), {}},
        {kFoldersCheck, K::CheckBox, kFolderBox, {435, 389, 60, 20}, QStringLiteral("文件夹"),
         {}},
        {kWhereLabel, K::Label, kFolderBox, {515, 389, 62, 20}, QStringLiteral("搜索位置："),
         {}},
        {kCurrentPathRadio, K::RadioButton, kFolderBox, {587, 389, 72, 20},
         QStringLiteral("当前路径"), {}},
        {kDefaultPathRadio, K::RadioButton, kFolderBox, {664, 389, 120, 20},
         QStringLiteral("设置面板默认路径"), {}},
        {kExportFileRadio, K::RadioButton, kFolderBox, {789, 389, 72, 20},
         QStringLiteral("导出文件"), {}},
        {kTagsGroup, K::GroupBox, kFolderBox, {287, 412, 116, 213},
         QStringLiteral("当前对象标签："), {}},
        {kCurrentTags, K::ListBox, kTagsGroup, {3, 16, 110, 194}, {}, {}},
        {kMemoGroup, K::GroupBox, kFolderBox, {405, 412, 268, 211},
         QStringLiteral("当前对象备注："), {}},
        {kMemoEdit, K::MultiLineEdit, kMemoGroup, {4, 16, 228, 131}, {},
         QStringLiteral("注意！如为文件夹添加备注，则不可回车换行！\r\n"
                        "否则换行后的内容虽会被记录但将无法完整读取和显示！")},
        {kSaveMemoButton, K::Button, kMemoGroup, {234, 16, 31, 131},
         QStringLiteral("立\r\n即\r\n保\r\n存\r\n\r\n(&S)"), {}},
        {kMemoSearchGroup, K::GroupBox, kMemoGroup, {4, 150, 261, 58}, {}, {}},
        {kMemoSearchEdit, K::EditBox, kMemoSearchGroup, {5, 7, 251, 25}, {}, {}},
        {kSearchInMemoButton, K::Button, kMemoSearchGroup, {5, 33, 110, 22},
         QStringLiteral("在当前备注中搜索"),
         QStringLiteral("在当前选定文件的备注中搜索关键字，并定位到首个关键字位置")},
        {kSearchInPathButton, K::Button, kMemoSearchGroup, {146, 33, 110, 22},
         QStringLiteral("在当前路径中搜索"),
         QStringLiteral("在当前用户指定的路径内搜索包含上述关键字备注信息的文件或文件夹")},
        {kAttachmentGroup, K::GroupBox, kFolderBox, {676, 412, 198, 211},
         QStringLiteral("当前文件附件："), {}},
        {kAttachments, K::ListView, kAttachmentGroup, {2, 15, 193, 196}, {}, {}},
        {kTagBox, K::GroupBox, client, {880, 5, 217, 626},
         QStringLiteral("标签管理器-请从建立新标签开始..."), {}},
        {kTagTree, K::CheckTree, kTagBox, {5, 14, 207, 348}, {}, {}},
        {kAssignButton, K::Button, kTagBox, {5, 364, 207, 24},
         QStringLiteral("↖将勾选标签赋予被选文件(夹)"),
         QStringLiteral("将当前标签树中已勾选的标签，添加给文件列表中当前选定的文件（夹）"
                        "(Ctrl+Shift+A)")},
        {kTagSearchEdit, K::EditBox, kTagBox, {5, 389, 102, 22}, {}, {}},
        {kTagSearchButton, K::Button, kTagBox, {109, 389, 40, 22}, QStringLiteral("搜Tag"), {}},
        {kCollapseRadio, K::RadioButton, kTagBox, {154, 389, 26, 22}, QStringLiteral("+"),
         QStringLiteral("全部收缩（Ctrl + Shift + ←）")},
        {kExpandRadio, K::RadioButton, kTagBox, {182, 389, 26, 22}, QStringLiteral("-"),
         QStringLiteral("全部展开（Ctrl + Shift + →）")},
        {kQuickTagsGroup, K::GroupBox, kTagBox, {5, 412, 212, 213},
         QStringLiteral("快捷标签(双击添加给目标文件(夹)）"), {}},
        {kQuickTags, K::QuickTagList, kQuickTagsGroup, {4, 18, 200, 173}, {},
         QStringLiteral("双击标签，立即将标签添加给当前所选择文件或文件夹")},
        {kCompactButton, K::Button, kQuickTagsGroup, {20, 193, 72, 18},
         QStringLiteral("紧凑(常用)"), QStringLiteral("普通列表模式")},
        {kReportButton, K::Button, kQuickTagsGroup, {120, 193, 84, 18},
         QStringLiteral("列表(长标签)"), QStringLiteral("报表模式")},
        {kFeedbackLabel, K::HiddenLabel, client, {0, 0, 0, 0}, {}, {}},
        {kRenameTimer, K::Timer, client, {}, {}, {}},
        {kReorganiseTimer, K::Timer, client, {}, {}, {}},
        {kFileDialog, K::FileDialog, client, {}, {}, {}},
        {kFloatAssignButton, K::FloatingButton, kFolderBox, {0, 0, 20, 20}, QStringLiteral("√"),
         QStringLiteral("为当前选择文件添加右侧已勾选标签")},
        {kFloatTagButton, K::FloatingButton, kFolderBox, {0, 0, 20, 20}, QStringLiteral("+"),
         QStringLiteral("为当前选择文件手动添加标签")},
        {kStatusBar, K::StatusBar, client, {0, 634, 1098, 22}, {}, {}},
    };
    // clang-format on
}

}  // namespace

const std::vector<ControlDef>& mainWindowControls() {
    static const std::vector<ControlDef> table = buildTable();
    return table;
}

const ControlDef* findControlDef(const QString& name) {
    for (const auto& def : mainWindowControls()) {
        if (def.name == name) {
            return &def;
        }
    }
    return nullptr;
}

const std::vector<ListColumns>& mainWindowListColumns() {
    static const std::vector<ListColumns> columns = {
        {ui::kFileList,
         {{QStringLiteral("文件名"), 150},
          {QStringLiteral("路径"), 5},
          {QStringLiteral("类型"), 80},
          {QStringLiteral("标签"), 250}}},
        {ui::kSearchResults,
         {{QStringLiteral("文件名"), 150},
          {QStringLiteral("路径"), 100},
          {QStringLiteral("类型"), 80},
          {QStringLiteral("标签"), 250},
          {QStringLiteral("最后修改时间"), 150}}},
        {ui::kAttachments, {{QStringLiteral("附件文件名"), 500}, {QStringLiteral("crc"), 1}}},
        {ui::kQuickFolders,
         {{QStringLiteral("No."), 35}, {QStringLiteral("常用文件夹（单击跳转）"), 230}}},
    };
    return columns;
}

QStringList fileTabTitles() {
    return {QStringLiteral("文件列表"), QStringLiteral("搜索结果")};
}

}  // namespace qm
