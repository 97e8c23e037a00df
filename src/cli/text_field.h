// The command line's fields use the store's one escaping of tab-separated text.
#pragma once

#include "core/store/text_field.h"

namespace qm::cli {

using qm::textField;

}  // namespace qm::cli
