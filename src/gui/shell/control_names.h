// The names of the main window's controls, as the product names them; every control's
// objectName is one of these, so code and tests find controls by the name the product uses.
#pragma once

#include <QString>

#include "gui/views/my_computer.h"

namespace qm::ui {

// Left band: folders and files.
inline const QString kFolderBox = QStringLiteral("分组框_目录文件框");
inline const QString kFolderTree = QStringLiteral("目录树");
inline const QString kQuickFolders = QStringLiteral("超级列表框_快速文件夹");
inline const QString kFileTabs = QStringLiteral("选择夹_文件列表");
inline const QString kHomeButton = QStringLiteral("按钮_主页");
inline const QString kUpButton = QStringLiteral("按钮_路径向上");
inline const QString kPathLabel = QStringLiteral("标签1");
inline const QString kPathEdit = QStringLiteral("编辑框_路径");
inline const QString kGoButton = QStringLiteral("按钮_路径转到");
inline const QString kSyncButton = QStringLiteral("按钮_同步资管路径");
inline const QString kFileList = QStringLiteral("超级列表框_文件列表");
inline const QString kSearchResults = QStringLiteral("超级列表框_搜索结果");

// Checked tags and search options under the tab control.
inline const QString kCheckedLabel = QStringLiteral("标签_当前勾选标签");
inline const QString kCheckedBar = QStringLiteral("标签_展示当前勾选标签");
inline const QString kClearChecksButton = QStringLiteral("按钮_清除勾选");
inline const QString kSearchButton = QStringLiteral("按钮_当前勾选标签搜索");
inline const QString kIncludeLabel = QStringLiteral("标签_搜索结果包含");
inline const QString kFilesCheck = QStringLiteral("选择框_文件结果");
inline const QString kFoldersCheck = QStringLiteral("选择框_目录结果");
inline const QString kWhereLabel = QStringLiteral("标签_搜索路径");
inline const QString kCurrentPathRadio = QStringLiteral("单选框_当前路径");
inline const QString kDefaultPathRadio = QStringLiteral("单选框_默认路径");
inline const QString kExportFileRadio = QStringLiteral("单选框_导出文件");

// Lower band: the current object's tags, memo and attachments.
inline const QString kTagsGroup = QStringLiteral("分组框_当前文件标签");
inline const QString kCurrentTags = QStringLiteral("列表框_当前标签");
inline const QString kMemoGroup = QStringLiteral("分组框_当前备注");
inline const QString kMemoEdit = QStringLiteral("编辑框_备注");
inline const QString kSaveMemoButton = QStringLiteral("按钮_保存当前备注");
inline const QString kMemoSearchGroup = QStringLiteral("分组框_搜索备注");
inline const QString kMemoSearchEdit = QStringLiteral("编辑框_搜索备注");
inline const QString kSearchInMemoButton = QStringLiteral("按钮_在当前备注中搜索");
inline const QString kSearchInPathButton = QStringLiteral("按钮_在当前路径中搜索");
inline const QString kAttachmentGroup = QStringLiteral("分组框_当前文件附件");
inline const QString kAttachments = QStringLiteral("超级列表框_当前文件附件");

// Right band: the tag tree and the quick tags.
inline const QString kTagBox = QStringLiteral("分组框_标签管理器");
inline const QString kTagTree = QStringLiteral("树型框_标签管理器");
inline const QString kAssignButton = QStringLiteral("按钮_赋予标签");
inline const QString kTagSearchEdit = QStringLiteral("编辑框_搜索标签");
inline const QString kTagSearchButton = QStringLiteral("按钮_搜索标签");
inline const QString kCollapseRadio = QStringLiteral("单选框_全部收缩");
inline const QString kExpandRadio = QStringLiteral("单选框_全部展开");
inline const QString kQuickTagsGroup = QStringLiteral("分组框_快捷标签");
inline const QString kQuickTags = QStringLiteral("超级列表框_常用标签");
inline const QString kCompactButton = QStringLiteral("按钮_普通列表");
inline const QString kReportButton = QStringLiteral("按钮_报表");

// Invisible helpers and the floating buttons.
inline const QString kFeedbackLabel = QStringLiteral("标签_反馈");
inline const QString kRenameTimer = QStringLiteral("时钟_修改标签");
inline const QString kReorganiseTimer = QStringLiteral("时钟_整理标签");
inline const QString kFileDialog = QStringLiteral("通用对话框");
inline const QString kFloatAssignButton = QStringLiteral("按钮_浮动添加勾选标签");
inline const QString kFloatTagButton = QStringLiteral("按钮_浮动打标签");
inline const QString kStatusBar = QStringLiteral("状态条");

}  // namespace qm::ui
