// Runs the real quillmark-cli (from QUILLMARK_BIN_DIR, which every test gets) with a program
// folder of the test's own, standard input from a file, and captures what it prints. This is
// the one way tests run the command-line program.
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

// How one run differs from the plain one: what it reads on standard input, the folder it runs
// in (relative paths are taken from there) and variables added to its environment
// ("NAME=value"). QUILLMARK_PASSWORD_FILE is only set when a run names it.
struct CliCall {
    std::string input;
    std::filesystem::path workingFolder;
    std::vector<std::string> environment;
};

// The built quillmark-cli, or nullopt when it has not been built (the tests then fail).
std::optional<std::filesystem::path> builtCli();

// Runs it with `--home home` and the arguments in a session of its own (so it has no terminal
// to ask on); its input, output and error go through files in `scratch`.
CliRun runCli(const std::filesystem::path& cli, const std::filesystem::path& home,
              const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
              const CliCall& call);
CliRun runCli(const std::filesystem::path& cli, const std::filesystem::path& home,
              const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
              const std::string& input = {});

// Runs it on a new pseudo terminal of its own, writing each answer once the terminal shows a
// prompt (a line ending in ":" or "]"); `out` holds everything the terminal showed, each answer
// marked by "|" (what the program echoes is in it too, so a secret that is echoed shows).
CliRun runCliOnTerminal(const std::filesystem::path& cli, const std::filesystem::path& home,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& answers);

// What the built quillmark-cli's doctor finds in `folder`: its output when it finds anything
// (or fails), empty when every record and its mirror line agree.
std::string doctorFindings(const std::filesystem::path& folder);

}  // namespace qm::test
