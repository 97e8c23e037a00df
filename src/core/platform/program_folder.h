// The program folder keeps config.ini, data/, temp_qmk.txt and the export files. Quillmark,
// Quillpeek and quillmark-cli resolve it the same way so they share config.ini:
// $QUILLMARK_HOME; else the executable's folder when it is writable and already holds config.ini
// or data/ (a portable install); else $XDG_DATA_HOME/quillmark (~/.local/share/quillmark).
#pragma once

#include <filesystem>
#include <optional>

namespace qm {

struct ProgramFolderInputs {
    std::optional<std::filesystem::path> quillmarkHome;  // $QUILLMARK_HOME
    std::optional<std::filesystem::path> executableFolder;
    std::optional<std::filesystem::path> xdgDataHome;  // $XDG_DATA_HOME
    std::optional<std::filesystem::path> home;         // $HOME
};

// The pure rule; looks at the disk only for the portable-install test.
std::filesystem::path resolveProgramFolder(const ProgramFolderInputs& inputs);

// The rule applied to this process's environment and executable.
ProgramFolderInputs currentProgramFolderInputs();
std::filesystem::path programFolder();

// The file this process runs from; empty when the system does not say.
std::filesystem::path runningExecutable();

}  // namespace qm
