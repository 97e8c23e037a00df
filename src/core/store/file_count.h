// The number of files an operation on every file below a folder would go through, so that the
// question before it can name the count.
#pragma once

#include <cstddef>
#include <filesystem>

namespace qm {

// Files at and below `root`, the store's own files left out, counted as the walk of every file
// below a folder visits them; folders that cannot be listed count nothing.
std::size_t countFilesBelow(const std::filesystem::path& root);

}  // namespace qm
