// Every key of config.ini with the default its readers use when the key is absent.
#pragma once

#include <string_view>

namespace qm::config {

inline constexpr std::string_view kFileName = "config.ini";

struct Key {
    std::string_view section;
    std::string_view name;
    std::string_view defaultValue;
};

inline constexpr Key kDefaultSearchPaths{"杂项", "默认搜索路径", ""};
inline constexpr Key kPreviewPictures{"杂项", "是否预览图片", "1"};
inline constexpr Key kAddParentTags{"杂项", "是否一并添加上级标签", "真"};
inline constexpr Key kSkin{"皮肤", "皮肤", "0"};
inline constexpr Key kFontSize{"字体", "字体大小", "9"};
// Folders shared by Samba whose new streams take Samba's form: folders separated by ":".
inline constexpr Key kSambaSharedFolders{"杂项", "Samba共享文件夹", ""};
// The folders the guard watches, separated by ":" as the search paths are; empty: the default
// search paths.
inline constexpr Key kGuardFolders{"杂项", "守护文件夹", ""};

// The "启用…键" flags of the key page: "1" binds the key shown beside the box, else it is unbound.
inline constexpr std::string_view kKeyEnableSection = "杂项";
inline constexpr std::string_view kKeyEnableNames[] = {
    "启用加入文件标签键", "启用加入所有文件标签键", "启用删除文件标签键",  "启用删除所有文件标签键",
    "启用编辑标签文本键", "启用搜索文档标签键",     "启用搜索文件夹标签键"};

// Ordered lists: numbered keys ("常用文件夹0", "常用文件夹1", …) read back in file order.
inline constexpr std::string_view kQuickFoldersSection = "常用文件夹";
inline constexpr std::string_view kQuickTagsSection = "常用标签";
inline constexpr std::string_view kHotkeysSection = "快捷键";

inline constexpr std::string_view kTrue = "真";
inline constexpr std::string_view kFalse = "假";

}  // namespace qm::config
