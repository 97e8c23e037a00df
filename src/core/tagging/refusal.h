// The refusals of the tagging operations: checks that stop a command before anything is written.
// A refusal carries its reason; the window turns the reason into the sentence it shows (and how:
// the mixed selection closes itself after two seconds, the others wait for OK), the command line
// prints the English message of error().
#pragma once

#include <expected>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

struct Refusal {
    enum class Reason {
        NoCheckedTag,          // assigning checked tags, replacing the tags of sub-folders
        NoCheckedTagForFiles,  // adding the checked tags to every file below a folder
        MixedSelection,        // files and folders selected together
        KindMarker,            // the kind marker chosen for removal
        SingleFile,            // removing one tag, file list, several rows selected
        SingleFileInResults,   // the same in the search result list
        SingleFolder,          // removing one tag of a folder in the search result list
        PlusInTag,             // a typed tag holding "+"
        BracketInTag,          // a typed tag holding "[" or "]"
        EmptyTag,              // a typed tag without text
        ControlInTag,          // a typed tag holding a line break, tab or control character
    };

    Reason reason = Reason::NoCheckedTag;

    // The English message, as the command line prints it.
    std::string_view message() const;
    // The same as an Error (InvalidArgument), for callers that report errors uniformly.
    Error error() const;
    bool operator==(const Refusal&) const = default;
};

inline std::unexpected<Refusal> refuse(Refusal::Reason reason) {
    return std::unexpected<Refusal>(Refusal{reason});
}

// The result of an operation that may be refused before it starts.
template <typename T>
using Guarded = std::expected<T, Refusal>;

}  // namespace qm
