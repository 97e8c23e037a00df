// Tests prepare volumes and provoke other programs' writes (sed -i, cp, rsync) through the shell.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qm::test {

// `path` as one shell word, whatever it holds.
inline std::string quoted(const std::filesystem::path& path) {
    std::string word = "'";
    for (char c : path.string()) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

// The exit status std::system reports for `command`.
inline int runShell(const std::string& command) {
    return std::system(command.c_str());
}

}  // namespace qm::test
