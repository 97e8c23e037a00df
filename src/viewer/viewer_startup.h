// What Quillpeek does before it shows its object: end the other Quillpeek processes of this
// user, place the window beside the pointer and write the file-manager entries.
#pragma once

#include <QString>
#include <filesystem>

#include "core/platform/file_manager_install.h"

class QWidget;

namespace qm::peek {

// Ends the other processes of this user that run an executable named like `program`.
void endOtherInstances(const std::filesystem::path& program);

// Left edge 100 pixels right of the pointer, top edge at the pointer.
void placeNearPointer(QWidget& window);

IntegrationOutcome registerEntries(const std::filesystem::path& program);

// `quillpeek --unregister`: removes the entries Quillpeek wrote (as `program`), and nothing
// else, printing one line per file changed. Exit status 0, or 3 when a file could not be changed.
int unregisterEntries(const std::filesystem::path& program);

// One sentence for the label of a start without an object.
QString registrationNotice(const IntegrationOutcome& outcome);

}  // namespace qm::peek
