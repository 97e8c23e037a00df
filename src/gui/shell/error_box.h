// The error box the areas show over the window: the sentence the user reads, with the English
// detail only in the box's details part.
#pragma once

#include <QString>

#include "core/platform/error.h"

namespace qm {

class WindowServices;

void showErrorBox(const WindowServices& services, const QString& text, const QString& details = {});
// A job that failed as a whole (its error, or the exception text of the worker).
void reportFailure(const WindowServices& services, const Error* error, const QString& failure);

}  // namespace qm
