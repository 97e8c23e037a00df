// The sentence the window shows for each refusal of a tagging command, in one table beside the
// error sentences; core knows only the reason.
#pragma once

#include <QString>

#include "core/tagging/refusal.h"

namespace qm {

QString refusalSentence(Refusal::Reason reason);

}  // namespace qm
