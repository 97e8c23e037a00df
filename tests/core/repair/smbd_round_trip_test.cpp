// A real Samba server with vfs_streams_xattr on the loopback interface: a Windows-style client
// (smbclient) writes a stream that Quillmark reads, and reads back a stream Quillmark wrote, with
// the same bytes on both sides. Skipped, with the reason, when smbd cannot start here.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/platform/codepage.h"
#include "core/platform/extended_attribute.h"
#include "core/store/memo.h"
#include "core/store/tag_store.h"
#include "support/temp_dir.h"

extern char** environ;

namespace qm {
namespace {

using namespace test;

bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

class SambaServer {
public:
    explicit SambaServer(const std::filesystem::path& dir) : m_dir(dir) {
        m_port = 40000 + static_cast<int>(::getpid() % 20000);
        for (const char* sub : {"private", "lock", "state", "cache", "pid", "ncalrpc", "share"}) {
            std::filesystem::create_directories(dir / sub);
        }
        writeBytes(dir / "smb.conf", config());
    }
    ~SambaServer() {
        if (m_pid > 0) {
            ::kill(-m_pid, SIGTERM);  // smbd and the children it forked per connection
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Starts smbd and waits until it accepts connections; the reason when it does not.
    // Why smbd is not serving, or nullopt when it is. `missing` tells a machine without smbd.
    struct NotServing {
        bool missing = false;
        std::string why;
    };
    std::optional<NotServing> start() {
        const std::string conf = "--configfile=" + (m_dir / "smb.conf").string();
        const char* argv[] = {"smbd", "--foreground", "--no-process-group", conf.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (m_dir / "smbd.out").string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // A group of its own: smbd signals its whole process group when it ends.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        int rc =
            posix_spawnp(&m_pid, "smbd", &actions, &attributes, const_cast<char**>(argv), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            m_pid = -1;
            return NotServing{
                true,
                "smbd is not installed (Debian packages samba, samba-vfs-modules, smbclient)"};
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (accepts(m_port)) {
                return std::nullopt;
            }
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return NotServing{false, "smbd ended at start: " + readBytes(m_dir / "smbd.out")};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return NotServing{false, "smbd did not listen on port " + std::to_string(m_port)};
    }

    // Runs smbclient commands against the share, in `local`; its exit status.
    int client(const std::string& commands, const std::filesystem::path& local) const {
        const std::string command =
            "cd '" + local.string() + "' && smbclient //127.0.0.1/share -p " +
            std::to_string(m_port) + " -N -s '" + (m_dir / "smb.conf").string() + "' -c '" +
            commands + "' >/dev/null 2>&1";
        return std::system(command.c_str());
    }

    std::filesystem::path share() const { return m_dir / "share"; }

private:
    std::string config() const {
        std::string text = "[global]\n  server role = standalone server\n";
        text += "  smb ports = " + std::to_string(m_port) + "\n";
        text += "  interfaces = 127.0.0.1\n  bind interfaces only = yes\n";
        for (const char* sub : {"private", "lock", "state", "cache", "pid", "ncalrpc"}) {
            text +=
                std::string("  ") + sub + (std::string(sub) == "private" ? " dir" : " directory");
            text += " = " + (m_dir / sub).string() + "\n";
        }
        text += "  log file = " + (m_dir / "log.smbd").string() + "\n";
        text += "  map to guest = Bad User\n  load printers = no\n  printing = bsd\n";
        text += "  printcap name = /dev/null\n  disable spoolss = yes\n";
        text += "[share]\n  path = " + share().string() + "\n  read only = no\n  guest ok = yes\n";
        text += "  force user = root\n  vfs objects = streams_xattr\n";
        return text;
    }

    std::filesystem::path m_dir;
    int m_port = 0;
    pid_t m_pid = -1;
};

TEST(SmbdRoundTrip, ClientStreamsAndQuillmarkStreamsAreTheSameBytes) {
    TempDir dir;
    SambaServer server(dir.path());
    if (auto notServing = server.start()) {
        // The set-up script installs Samba: a machine that ran it and has no smbd is broken.
        if (notServing->missing) {
            FAIL() << notServing->why;
        }
        GTEST_SKIP() << notServing->why;
    }
    const std::string record = codepage::encode("<文件>+甲+乙");
    writeBytes(dir / "local", record);
    ASSERT_EQ(server.client("put local \"file.txt\"; put local \"file.txt:streamtag\"", dir.path()),
              0);
    const auto file = server.share() / "file.txt";
    EXPECT_EQ(readExtendedAttribute(file, "user.DosStream.streamtag:$DATA").value_or(""),
              record + std::string(1, '\0'));

    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    TagStore store(*streams, *files);
    EXPECT_EQ(store.readFileRecord(file).value_or("?"), "<文件>+甲+乙");

    // What Quillmark writes, the client reads: the object already uses Samba's form.
    ASSERT_TRUE(store.writeFileRecord(file, "<文件>+丙"));
    ASSERT_TRUE(MemoStore(*streams, *files).writeMemo(file, "备注"));
    ASSERT_EQ(server.client("get \"file.txt:streamtag\" tag.out; get \"file.txt:streammemo\" "
                            "memo.out",
                            dir.path()),
              0);
    EXPECT_EQ(readBytes(dir / "tag.out"), codepage::encode("<文件>+丙"));
    EXPECT_EQ(readBytes(dir / "memo.out"), streams->read(file, "streammemo").value_or("?"));
}

}  // namespace
}  // namespace qm
