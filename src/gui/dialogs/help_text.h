// The text of the help window: 38 lines joined by "\r\n", indents kept.
#pragma once

#include <QString>

namespace qm {

QString helpText();

}  // namespace qm
