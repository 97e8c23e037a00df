// What a tagging operation reports for each selected object: everything ObjectResult says (the
// record now stored, its tidy form, the row mark, the error) plus the text the row's tags column
// shows, which is the tidy form except where a command keeps the stored record's repeats.
#pragma once

#include <string>

#include "core/store/object_result.h"

namespace qm {

struct TaggingResult : ObjectResult {
    std::string rowText;  // the tags column; after a failure, what the object still carries
};

}  // namespace qm
