#include "core/search/search_texts.h"

namespace qm::search_text {

std::string newestExportQuestion(std::string_view name) {
    return "名为<" + std::string(name) +
           ">的导出文件是最新的，要在其中进行搜索吗？\r\n如果取消，请自行选定需要搜索的文件";
}

std::string tagSearchStatus(std::size_t rows) {
    return "找到了 " + std::to_string(rows) + " 个文件和目录";
}

std::string memoSearchStatus(std::size_t rows) {
    return "找到了 " + std::to_string(rows) + " 个文件和文件夹";
}

}  // namespace qm::search_text
