#include "core/tagging/refusal.h"

#include <string>

namespace qm {

std::string_view Refusal::message() const {
    switch (reason) {
        case Reason::NoCheckedTag:
        case Reason::NoCheckedTagForFiles:
            return "at least one tag is needed";
        case Reason::MixedSelection:
            return "files and folders cannot be given together";
        case Reason::KindMarker:
            return "the kind marker is reserved and cannot be removed";
        case Reason::SingleFile:
        case Reason::SingleFileInResults:
            return "this works on one file at a time";
        case Reason::SingleFolder:
            return "this works on one folder at a time";
        case Reason::PlusInTag:
            return "\"+\" is reserved and cannot be part of a tag";
        case Reason::BracketInTag:
            return "\"[\" and \"]\" are reserved and cannot be part of a tag";
        case Reason::EmptyTag:
            return "a tag cannot be empty";
        case Reason::ControlInTag:
            return "a tag cannot hold a line break, a tab or another control character";
    }
    return "the command was refused";
}

Error Refusal::error() const {
    return Error{ErrorCode::InvalidArgument, std::string(message())};
}

}  // namespace qm
