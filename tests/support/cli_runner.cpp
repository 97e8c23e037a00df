#include "support/cli_runner.h"

#include <pty.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The shell command of one run: its environment, its own session, the program and its words.
std::string commandLine(const std::filesystem::path& cli, const std::filesystem::path& home,
                        const std::vector<std::string>& arguments, const CliCall& call) {
    std::string command;
    if (!call.workingFolder.empty()) {
        command += "cd " + quoted(call.workingFolder.string()) + " && ";
    }
    command += "env -u QUILLMARK_PASSWORD_FILE";
    for (const auto& variable : call.environment) {
        command += " " + quoted(variable);
    }
    command += " setsid -w " + quoted(cli.string()) + " --home " + quoted(home.string());
    for (const auto& argument : arguments) {
        command += " " + quoted(argument);
    }
    return command;
}

// The next output of the terminal, empty when it closed; nullopt when the program showed
// nothing for long (it waits for an answer it will not get).
std::optional<std::string> readSome(int fd) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    timeval wait{30, 0};
    if (::select(fd + 1, &ready, nullptr, nullptr, &wait) <= 0) {
        return std::nullopt;
    }
    char buffer[1024];
    auto got = ::read(fd, buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

bool showsPrompt(const std::string& shown) {
    auto end = shown.find_last_not_of(" \t\r\n");
    return end != std::string::npos && (shown[end] == ':' || shown[end] == ']');
}

[[noreturn]] void execOnTerminal(const std::filesystem::path& cli,
                                 const std::filesystem::path& home,
                                 const std::vector<std::string>& arguments) {
    ::unsetenv("QUILLMARK_PASSWORD_FILE");
    std::vector<std::string> words{cli.string(), "--home", home.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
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
              const CliCall& call) {
    writeBytes(scratch / "stdin", call.input);
    std::string command = commandLine(cli, home, arguments, call) + " <" +
                          quoted((scratch / "stdin").string()) + " >" +
                          quoted((scratch / "stdout").string()) + " 2>" +
                          quoted((scratch / "stderr").string());
    int raw = std::system(command.c_str());
    return CliRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readBytes(scratch / "stdout"),
                  readBytes(scratch / "stderr")};
}

CliRun runCli(const std::filesystem::path& cli, const std::filesystem::path& home,
              const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
              const std::string& input) {
    return runCli(cli, home, arguments, scratch, CliCall{input, {}, {}});
}

CliRun runCliOnTerminal(const std::filesystem::path& cli, const std::filesystem::path& home,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& answers) {
    int fd = -1;
    pid_t pid = ::forkpty(&fd, nullptr, nullptr, nullptr);
    if (pid == 0) {
        execOnTerminal(cli, home, arguments);
    }
    CliRun run;
    if (pid < 0) {
        run.err = "cannot open a pseudo terminal";
        return run;
    }
    bool answering = true;
    for (const auto& answer : answers) {
        while (answering && !showsPrompt(run.out)) {
            auto chunk = readSome(fd);
            answering = chunk && !chunk->empty();
            run.out += chunk.value_or(std::string());
        }
        if (!answering) {
            break;
        }
        if (::write(fd, answer.data(), answer.size()) < 0) {
            break;
        }
        run.out += "|";
    }
    std::optional<std::string> chunk;
    while ((chunk = readSome(fd)) && !chunk->empty()) {
        run.out += *chunk;
    }
    if (!chunk) {
        ::kill(pid, SIGKILL);
        run.err = "the program stopped answering";
    }
    ::close(fd);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    run.status = chunk && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string doctorFindings(const std::filesystem::path& folder) {
    auto cli = builtCli();
    if (!cli) {
        return "quillmark-cli is not built";
    }
    TempDir home;
    TempDir scratch;
    auto doctor = runCli(*cli, home.path(), {"doctor", folder.string()}, scratch.path());
    return doctor.status == 0 ? std::string() : doctor.out + doctor.err;
}

}  // namespace qm::test
