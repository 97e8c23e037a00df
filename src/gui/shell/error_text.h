// The one table from error code to the sentence the user reads: Chinese, then the object and the
// system's detail, so that no bare English system text reaches a dialog on its own.
#pragma once

#include <QString>

#include "core/platform/error.h"

namespace qm {

// The Chinese sentence for `code` alone.
QString errorSentence(ErrorCode code);

// The sentence, then the path the error concerns and the system's detail, one per line.
QString errorText(const Error& error);

}  // namespace qm
