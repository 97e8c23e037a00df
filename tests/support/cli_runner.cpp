#include "support/cli_runner.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace qm::test {

namespace {

// One shell word, whatever the text holds.
std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

}  // namespace

std::optional<std::filesystem::path> builtCli() {
    const char* bin = std::getenv("QUILLMARK_BIN_DIR");
    if (bin == nullptr) {
        return std::nullopt;
    }
    auto cli = std::filesystem::path(bin) / "quillmark-cli";
    return std::filesystem::exists(cli) ? std::optional(cli) : std::nullopt;
}

CliRun runCli(const std::filesystem::path& cli, const std::filesystem::path& home,
              const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
              const std::string& input) {
    std::string command = quoted(cli.string()) + " --home " + quoted(home.string());
    for (const auto& argument : arguments) {
        command += " " + quoted(argument);
    }
    writeBytes(scratch / "stdin", input);
    command += " <" + quoted((scratch / "stdin").string()) + " >" +
               quoted((scratch / "stdout").string()) + " 2>" +
               quoted((scratch / "stderr").string());
    int raw = std::system(command.c_str());
    return CliRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readBytes(scratch / "stdout"),
                  readBytes(scratch / "stderr")};
}

}  // namespace qm::test
