#include "gui/shell/refusal_text.h"

namespace qm {

QString refusalSentence(Refusal::Reason reason) {
    using Reason = Refusal::Reason;
    switch (reason) {
        case Reason::NoCheckedTag:
            return QStringLiteral("请至少勾选一个标签");
        case Reason::NoCheckedTagForFiles:
            return QStringLiteral("请勾选至少一个标签");
        case Reason::MixedSelection:
            return QStringLiteral("文件和文件夹暂时无法混合选择");
        case Reason::KindMarker:
            return QStringLiteral("该项目为系统保留标识，不能删除！");
        case Reason::SingleFile:
            return QStringLiteral("该功能仅能针对单独文件进行操作！");
        case Reason::SingleFileInResults:
            return QStringLiteral("该功能仅针对单独文件进行操作！");
        case Reason::SingleFolder:
            return QStringLiteral("该功能仅针对单独文件夹进行操作！");
        case Reason::PlusInTag:
            return QStringLiteral("字符+为系统保留符号，标签内不得含有该字符");
        case Reason::BracketInTag:
            return QStringLiteral(
                " [ 和 ] 为软件保留字符，不能用于标签内容\r\n此条标签不做记录，请更正标签内容");
        case Reason::EmptyTag:
            return QStringLiteral("标签内容不能为空");
        case Reason::ControlInTag:
            return QStringLiteral("标签内容不能包含换行或控制字符");
    }
    return {};
}

}  // namespace qm
