// Runs the real quillmark-cli (from QUILLMARK_BIN_DIR, which every test gets) with a program
// folder of the test's own, standard input from a file, and captures what it prints.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm::test {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The built quillmark-cli, or nullopt when it has not been built (the tests then fail).
std::optional<std::filesystem::path> builtCli();

// Runs it with `--home home` and the arguments; its input, output and error go through files
// in `scratch`.
CliRun runCli(const std::filesystem::path& cli, const std::filesystem::path& home,
              const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
              const std::string& input = {});

}  // namespace qm::test
