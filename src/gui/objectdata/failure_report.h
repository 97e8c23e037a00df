// What the object-data commands tell the user when a write failed: which objects kept their old
// data and why, in the error box; never a completion message for work that was not done.
#pragma once

#include <QString>
#include <filesystem>
#include <vector>

#include "core/platform/error.h"
#include "core/store/object_result.h"

namespace qm {

class WindowServices;

// The failed objects of a run, each with its reason; false (nothing shown) when all went through.
bool reportFailures(const WindowServices& services, const std::vector<ObjectResult>& results);
// The largest value the volume of `object` keeps, in words (ext4: about 4 KB per file).
QString limitText(const std::filesystem::path& object);
// One failure, after a sentence saying what was not done; a value too large for the volume
// names the volume's limit.
void reportError(const WindowServices& services, const QString& what, const Error& error);

}  // namespace qm
