/*
 * Runs systemctl as a child process through posix_spawnp, with standard input from /dev/null and
 * standard output and error sharing one pipe. It reads everything the child wrote, then waits for
 * it and keeps its exit status. SystemdUserServices builds the argument lists for enabling,
 * disabling and asking about a user unit on top of that one runner, and makeSystemUserServices
 * returns it behind the UserServices interface. No shell is involved, so a unit name reaches
 * systemctl as a single argument whatever characters it holds.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/platform/user_services.h"

extern char** environ;

namespace qm {

namespace {

// The exit code when the child exited normally; -1 when it ended any other way, such as by a
// signal.
struct Finished {
    int status = -1;
    std::string said;  // standard output and error together
};

// An EINTR read is retried rather than ending the loop; end of file or any other error stops it
// with what was collected so far.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
        }
    }
    return text;
}

// Runs systemctl with `arguments`, found on PATH, its output collected.
Result<Finished> runSystemctl(const std::vector<std::string>& arguments) {
    // argv needs non-const char*, so the program name and arguments are copied into local strings
    // whose data() stays valid until the spawn returns.
    std::vector<char*> argv;
    std::string program = "systemctl";
    argv.push_back(program.data());
    std::vector<std::string> owned = arguments;
    for (auto& argument : owned) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    int pipe[2];
    // O_CLOEXEC keeps both pipe ends out of any other child; the dup2 actions give the child plain
    // copies on descriptors 1 and 2, which do not carry close-on-exec.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        return std::unexpected(errorFromErrno(errno, {}, "cannot run systemctl"));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "systemctl", &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next, whether the spawn worked or not; readAll only sees
    // end of file once no process holds that end open.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        // posix_spawnp returns its error number instead of setting errno, so that value is passed
        // on.
        return std::unexpected(errorFromErrno(spawned, {}, "cannot run systemctl"));
    }
    Finished finished;
    // The output is drained before waitpid, so a child that fills the pipe is never left blocked
    // while the parent waits for it.
    finished.said = readAll(pipe[0]);
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

class SystemdUserServices final : public UserServices {
public:
    Result<void> setEnabled(std::string_view unit, bool enabled) override {
        auto ran =
            runSystemctl({"--user", enabled ? "enable" : "disable", "--now", std::string(unit)});
        if (!ran) {
            return std::unexpected(ran.error());
        }
        // Trailing CR and LF are stripped so the error message ends with systemctl's own text.
        if (ran->status != 0) {
            while (!ran->said.empty() && (ran->said.back() == '\n' || ran->said.back() == '\r')) {
                ran->said.pop_back();
            }
            return fail(ErrorCode::Io, "systemctl: " + ran->said, std::string(unit));
        }
        return {};
    }

    bool isActive(std::string_view unit) override {
        // With --quiet nothing is printed and the exit status is the whole answer; if systemctl
        // cannot be run, the unit counts as not active.
        auto ran = runSystemctl({"--user", "is-active", "--quiet", std::string(unit)});
        return ran && ran->status == 0;
    }
};

}  // namespace

std::unique_ptr<UserServices> makeSystemUserServices() {
    return std::make_unique<SystemdUserServices>();
}

}  // namespace qm
