// The steps inside the store's writers that take a failed write back: putting a stream's old
// value back and removing the temporary file of a failed replace. The platform seams around the
// writers cannot reach them, yet a failure there must be reported too; tests (which run as root,
// on disks that refuse nothing) refuse them here. Nothing is installed in the programs, and then
// every step runs.
#pragma once

#include <functional>
#include <string>

namespace qm {

enum class FaultPoint {
    RestoreStream,    // the old value of a stream put back (or a new stream removed)
    RemoveTemporary,  // the temporary sibling of a failed replace removed
};

// Returns the errno `point` fails with for `path` (the temporary; empty for a stream), or 0.
using FaultPointHook = std::function<int(FaultPoint point, const std::string& path)>;

// An empty hook removes the one installed.
void setFaultPointHook(FaultPointHook hook);

// 0 unless an installed hook refuses `point`.
int faultAt(FaultPoint point, const std::string& path);

}  // namespace qm
