// The one table from error code to the sentence the user reads: Chinese, then the object the
// error concerns. The system's own English wording never stands in the sentence; it goes to the
// details part of a box (errorDetails), for a user who wants to look it up.
#pragma once

#include <QString>

#include "core/platform/error.h"

namespace qm {

// The Chinese sentence for `code` alone.
QString errorSentence(ErrorCode code);
// The Chinese sentence for a system error number the user meets often, or an empty text for
// one this table does not name (the code's sentence is then used).
QString systemErrorSentence(int systemError);

// The sentence (the system error's own when the table knows it, found from the system's text at
// the end of the message), then the path it concerns.
QString errorText(const Error& error);
// The system's detail as the CLI and the log print it ("PATH: message"), for a box's details.
QString errorDetails(const Error& error);

}  // namespace qm
