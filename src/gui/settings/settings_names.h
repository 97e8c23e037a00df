// The names of the settings window's controls, as the product names them.
#pragma once

#include <QString>

namespace qm {

// A settings control with its name for tests and scripts and its name for screen readers.
template <typename T>
T* named(T* widget, const QString& name, const QString& accessible) {
    widget->setObjectName(name);
    widget->setAccessibleName(accessible);
    return widget;
}

}  // namespace qm

namespace qm::settings_ui {

inline const QString kWindow = QStringLiteral("设置");
inline const QString kRollUpMenu = QStringLiteral("卷帘式菜单");
inline const QString kRollUpItems = QStringLiteral("卷帘式菜单_设置选项");
inline const QString kPages = QStringLiteral("选择夹_设置面板");

// Page "数据库".
inline const QString kEncryptCheck = QStringLiteral("选择框_加密");
inline const QString kExportButton = QStringLiteral("按钮_导出标签库");
inline const QString kImportButton = QStringLiteral("按钮_导入标签库");
inline const QString kClearButton = QStringLiteral("按钮_清空标签库");
inline const QString kSummaryLabel = QStringLiteral("标签_标签摘要");

// Page "杂项".
inline const QString kSkinCombo = QStringLiteral("组合框_皮肤");
inline const QString kFontLabel = QStringLiteral("标签_字体大小");
inline const QString kFontSlider = QStringLiteral("滑块条_字体大小");
inline const QString kSearchPathsEdit = QStringLiteral("编辑框_默认搜索路径");
inline const QString kSaveSearchPathsButton = QStringLiteral("按钮_保存默认搜索路径");
inline const QString kParentTagsCheck = QStringLiteral("选择框_添加上级标签开关");
inline const QString kPreviewCheck = QStringLiteral("选择框_预览图片");
inline const QString kGuardGroup = QStringLiteral("分组框_自动修复");
inline const QString kGuardCheck = QStringLiteral("选择框_自动修复丢失的标签");
inline const QString kGuardFoldersEdit = QStringLiteral("编辑框_守护文件夹");
inline const QString kSaveGuardFoldersButton = QStringLiteral("按钮_保存守护文件夹");

// Page "自定义按键".
inline const QString kKeyList = QStringLiteral("超级列表框_自定义快捷键");
inline const QString kKeyBox = QStringLiteral("编辑框_自定义快捷键");
inline const QString kSaveKeysButton = QStringLiteral("按钮_保存自定义快捷键");

// Page "按键": each "启用" check box is named after the key it writes.
inline QString enableCheckName(const QString& key) {
    return QStringLiteral("选择框_") + key;
}

}  // namespace qm::settings_ui
