// The second half of a move between volumes: the source goes only as far as it was copied and
// the copy verified. An entry written or changed in the source after it was read stays there,
// and so do the folders that hold it; the caller reports what stayed.
#pragma once

#include <filesystem>
#include <vector>

#include "core/fileops/tree_copy.h"

namespace qm::fileops {

// Deletes each entry of the copied tree whose copy is in place and which has not changed since
// it was read, children first. Returns what is left of the source (empty when all went).
std::vector<std::filesystem::path> removeCopiedSource(TransferIo& entries,
                                                      const std::vector<CreatedEntry>& created);

}  // namespace qm::fileops
