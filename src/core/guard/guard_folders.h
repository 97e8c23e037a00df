// The folders the guard watches when none are named: the list of config.ini's 杂项/守护文件夹,
// or the default search paths when that list is empty.
#pragma once

#include <string>
#include <vector>

#include "core/platform/error.h"
#include "core/settings/config.h"

namespace qm::guard {

Result<std::vector<std::string>> configuredGuardFolders(const Config& config);

}  // namespace qm::guard
