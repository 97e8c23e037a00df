/*
 * Classifies a tag text against the editor's rules and maps each refusal to the message the editor
 * shows. The checks run in a fixed order, so a text that breaks several rules is reported under
 * the first one only: "[a" with a control character reports ReservedCharacter, and "" reports
 * Empty.
 */
#include "core/dictionary/tag_text.h"

#include "core/store/record.h"

namespace qm::dictionary {

TagTextProblem tagTextProblem(std::string_view text) {
    if (text.find_first_of("[]") != std::string_view::npos) {
        return TagTextProblem::ReservedCharacter;
    }
    if (text.empty()) {
        return TagTextProblem::Empty;
    }
    if (hasControlCharacter(text)) {
        return TagTextProblem::LineBreak;
    }
    return TagTextProblem::None;
}

std::string_view tagTextMessage(TagTextProblem problem) {
    switch (problem) {
        case TagTextProblem::ReservedCharacter:
            return " [ 和 ] 为软件保留字符，不能用于标签内容\r\n此条标签不做记录，请更正标签内容";
        case TagTextProblem::Empty:
            return "标签内容不能为空！";
        case TagTextProblem::LineBreak:
            return "标签内容不能包含换行或控制字符";
        case TagTextProblem::None:
            break;
    }
    // None, and any value outside the switch, gives an empty message.
    return {};
}

}  // namespace qm::dictionary
