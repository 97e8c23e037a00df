#include "core/tagging/refusal.h"

#include <string>

namespace qm {

std::string_view Refusal::text() const {
    switch (reason) {
        case Reason::NoCheckedTag:
            return "请至少勾选一个标签";
        case Reason::NoCheckedTagForFiles:
            return "请勾选至少一个标签";
        case Reason::MixedSelection:
            return "文件和文件夹暂时无法混合选择";
        case Reason::KindMarker:
            return "该项目为系统保留标识，不能删除！";
        case Reason::SingleFile:
            return "该功能仅能针对单独文件进行操作！";
        case Reason::SingleFileInResults:
            return "该功能仅针对单独文件进行操作！";
        case Reason::SingleFolder:
            return "该功能仅针对单独文件夹进行操作！";
        case Reason::PlusInTag:
            return "字符+为系统保留符号，标签内不得含有该字符";
        case Reason::BracketInTag:
            return " [ 和 ] 为软件保留字符，不能用于标签内容\r\n此条标签不做记录，请更正标签内容";
        case Reason::EmptyTag:
            return "标签内容不能为空";
        case Reason::ControlInTag:
            return "标签内容不能包含换行或控制字符";
    }
    return {};
}

Error Refusal::error() const {
    return Error{ErrorCode::InvalidArgument, std::string(text())};
}

}  // namespace qm
