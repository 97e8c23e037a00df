/*
 * Finds the folder that holds the shared program data by checking candidate places in a fixed
 * order: an explicit home variable, then a portable install next to the executable, then the XDG
 * data folder, and last the user's home. The inputs are gathered from the environment and /proc in
 * one step, and the rule that picks among them in another. This lets the rule be tested without
 * touching the process state; it reads the disk only for the portable test.
 */
#include "core/platform/program_folder.h"

#include <unistd.h>

#include <cstdlib>

namespace qm {

namespace {

// An unset variable and a variable set to an empty string both count as absent, so `HOME=` falls
// through to the next choice.
std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

bool isPortableInstall(const std::filesystem::path& folder) {
    std::error_code ec;
    // One error_code serves both tests; a failing test just counts as false.
    bool holdsData = std::filesystem::exists(folder / "config.ini", ec) ||
                     std::filesystem::is_directory(folder / "data", ec);
    // A portable folder must also be writable, since config.ini and the export files are written
    // there.
    return holdsData && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

std::filesystem::path resolveProgramFolder(const ProgramFolderInputs& in) {
    if (in.quillmarkHome) {
        // A relative $QUILLMARK_HOME is resolved against the current working directory at the time
        // of the call.
        return std::filesystem::absolute(*in.quillmarkHome);
    }
    if (in.executableFolder && isPortableInstall(*in.executableFolder)) {
        return *in.executableFolder;
    }
    // A relative $XDG_DATA_HOME is ignored and the next rule is used.
    if (in.xdgDataHome && in.xdgDataHome->is_absolute()) {
        return *in.xdgDataHome / "quillmark";
    }
    // With HOME=/home/a this gives /home/a/.local/share/quillmark; without HOME the system temp
    // folder stands in for it.
    return in.home.value_or(std::filesystem::temp_directory_path()) / ".local/share/quillmark";
}

ProgramFolderInputs currentProgramFolderInputs() {
    ProgramFolderInputs in;
    in.quillmarkHome = environmentPath("QUILLMARK_HOME");
    if (auto exe = runningExecutable(); !exe.empty()) {
        in.executableFolder = exe.parent_path();
    }
    in.xdgDataHome = environmentPath("XDG_DATA_HOME");
    in.home = environmentPath("HOME");
    return in;
}

std::filesystem::path programFolder() {
    return resolveProgramFolder(currentProgramFolderInputs());
}

std::filesystem::path runningExecutable() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // On any error, such as no /proc, the result is an empty path, and the portable test is then
    // skipped.
    return ec ? std::filesystem::path() : exe;
}

}  // namespace qm
