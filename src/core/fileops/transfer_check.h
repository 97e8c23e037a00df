// The checks a copy or move passes before anything is written: every object exists, none is
// copied into itself, no two objects share a name, no name is taken in the target folder, and the
// target volume can keep every stream of every object below them (tried on a probe file, so the
// volume's own limits decide: no "user." attributes at all, a value over the limit, ext4's room per
// file).
#pragma once

#include <filesystem>
#include <vector>

#include "core/fileops/stream_tree.h"
#include "core/platform/transfer_io.h"

namespace qm::fileops {

// The trees of `sources`, read once for the check and the copy.
using SourceTrees = std::vector<std::vector<TreeEntry>>;

Result<SourceTrees> readSources(StreamStore& streams,
                                const std::vector<std::filesystem::path>& sources);

// Paths and names: the target is a folder, no object goes into itself, no two objects share a
// name, no name is taken in the target.
Result<void> checkPlacement(const std::vector<std::filesystem::path>& sources,
                            const std::filesystem::path& targetFolder);

// The target volume keeps every stream of every entry; the error names the object whose streams
// it cannot keep and why.
Result<void> checkTargetKeepsStreams(StreamStore& streams, TransferIo& entries,
                                     const SourceTrees& trees,
                                     const std::filesystem::path& targetFolder);

}  // namespace qm::fileops
