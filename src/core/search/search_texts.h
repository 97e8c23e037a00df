// The texts the searches show the user, in one place for the user interface to take them from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm::search_text {

// The parsing name of "My Computer", the folder tree's root: not a folder a search can walk.
inline constexpr std::string_view kMyComputer = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";

// Tag search.
inline constexpr std::string_view kNeitherKind = "既不搜索文件，也不搜索文件夹，你到底想干啥？^_^";
inline constexpr std::string_view kChooseFolder = "请先选中一个文件夹，指定搜索范围！";
inline constexpr std::string_view kMyComputerUnsupported = "暂不支持，请重选搜索范围！";
inline constexpr std::string_view kListAllQuestion =
    "您没有指定任何标签，希望列出所有具有标签信息的文件或文件夹吗？";
inline constexpr std::string_view kNoDefaultPaths = "尚未指定默认搜索路径，请到设置面板中指定";
inline constexpr std::string_view kNeedIncludedTag = "请至少勾选一个必须包含在内的标签";
inline constexpr std::string_view kSearchingCurrent = "正在搜索，这可能需要几分钟，请耐心等待...";
inline constexpr std::string_view kSearchingDefault = "正在搜索，可能需要几分钟，请耐心等待...";
inline constexpr std::string_view kNothingFound = "没有找到符合要求的结果。";

// Search in export data files.
inline constexpr std::string_view kNoExportFile = "没有找到正确的导出数据文件！";
inline constexpr std::string_view kConfirmTitle = "请确认：";
inline constexpr std::string_view kExportMayBeStale =
    "如果在上次全盘导出标签和备注数据后，您又新增、删除、修改了标签，\r\n"
    "或者复制、移动了带有标签的文件，\r\n"
    "那么此次搜索结果可能会存在遗漏或错误，您确认要进行搜索吗？";
inline constexpr std::string_view kExportFileFilter = "导出文件(*.txt)|*.txt";

// Memo search.
inline constexpr std::string_view kSearchingMemos = "正在搜索，这可能需要一会，请耐心等待...";

// "名为<NAME>的导出文件是最新的，要在其中进行搜索吗？…": the question offering the newest export
// file.
std::string newestExportQuestion(std::string_view name);
// The status bar text (its third section) after a tag search: "找到了 N 个文件和目录".
std::string tagSearchStatus(std::size_t rows);
// The status bar text (its third section) after a memo search: "找到了 N 个文件和文件夹".
std::string memoSearchStatus(std::size_t rows);

}  // namespace qm::search_text
