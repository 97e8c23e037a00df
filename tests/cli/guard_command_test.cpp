// quillmark-cli guard run as a user runs it: in the foreground over a folder, an editor's save
// made while it watches, the record back and the restore printed and logged, and SIGTERM ending
// it cleanly.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "cli_fixture.h"
#include "core/guard/guard_log.h"

extern char** environ;

namespace qm::test {
namespace {

using namespace std::chrono_literals;

class GuardCommandTest : public CliTest {
protected:
    void TearDown() override {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Starts the guard in the background, its output and error going to files.
    void start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {cli().string(), "--home", home().string()});
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile().c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile().c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // Sends SIGTERM and returns the exit status.
    int stop() {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    template <class Condition>
    static bool waitFor(const Condition& condition) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    std::filesystem::path outFile() const { return work.path() / "guard.out"; }
    std::filesystem::path errFile() const { return work.path() / "guard.err"; }

private:
    pid_t m_pid = -1;
};

TEST_F(GuardCommandTest, RestoresAnEditorsSavePrintsAndLogsItAndEndsOnSigterm) {
    touch(p("docs/a.txt"), "text");
    ASSERT_EQ(run({"tag", "set", "-t", "甲", p("docs/a.txt")}).status, 0);
    const auto record = attribute(p("docs/a.txt"), "user.streamtag");
    ASSERT_TRUE(record);
    start({"guard", p("docs")});
    ASSERT_TRUE(waitFor([&] { return readBytes(errFile()).find("watching") != std::string::npos; }))
        << readBytes(errFile());
    touch(p("docs/a.txt.new"), "edited");
    std::filesystem::rename(p("docs/a.txt.new"), p("docs/a.txt"));
    ASSERT_TRUE(waitFor([&] { return attribute(p("docs/a.txt"), "user.streamtag") == record; }));
    ASSERT_TRUE(waitFor([&] { return readBytes(outFile()).ends_with("\n"); }));
    EXPECT_EQ(stop(), 0);
    const std::string out = readBytes(outFile());
    EXPECT_NE(out.find("\t" + p("docs/a.txt") + "\t<文件>+甲\tmirror\n"), std::string::npos) << out;
    const std::string logged = readBytes(guard::guardLogPath(home()));
    EXPECT_NE(logged.find(out), std::string::npos) << logged;
}

TEST_F(GuardCommandTest, QuietPrintsNoRestoreAndAFolderThatIsNoneIsRefused) {
    touch(p("docs/a.txt"), "text");
    ASSERT_EQ(run({"tag", "set", "-t", "甲", p("docs/a.txt")}).status, 0);
    start({"guard", "--quiet", p("docs")});
    ASSERT_TRUE(waitFor([&] {
        return readBytes(guard::guardLogPath(home())).find("watching") != std::string::npos;
    }));
    touch(p("docs/a.txt.new"), "edited");
    std::filesystem::rename(p("docs/a.txt.new"), p("docs/a.txt"));
    ASSERT_TRUE(waitFor([&] {
        return readBytes(guard::guardLogPath(home())).find("\tmirror\n") != std::string::npos;
    }));
    EXPECT_EQ(stop(), 0);
    EXPECT_EQ(readBytes(outFile()), "");
    const auto refused = run({"guard", p("docs/a.txt")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("not a folder"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace qm::test
