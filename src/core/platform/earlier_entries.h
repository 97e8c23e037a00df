// The exact files the previous release wrote for the file-manager entries. They carried no
// header line, so they are recognised only by being byte for byte what that release wrote for
// the same program: an upgrade then replaces them, while a user's file that merely resembles
// them stays.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "core/platform/file_manager_entries.h"

namespace qm {

std::vector<IntegrationFile> earlierReleaseFiles(const std::filesystem::path& program,
                                                 const IntegrationFolders& folders);

// True when `text` is one of those files, wherever it lies.
bool isEarlierReleaseEntry(std::string_view text, const std::filesystem::path& program,
                           const IntegrationFolders& folders);

}  // namespace qm
