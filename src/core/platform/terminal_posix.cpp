// The POSIX backend of the terminal: isatty(3) and /dev/tty with termios.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "core/platform/terminal.h"

namespace qm {

bool isTerminal(StandardStream stream) {
    return ::isatty(stream == StandardStream::Input ? STDIN_FILENO : STDERR_FILENO) == 1;
}

std::optional<std::string> readLineWithoutEcho(std::string_view prompt) {
    int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // Echo goes off before the prompt appears, so nothing typed after it can be shown.
    termios saved{};
    const bool isTerminal = ::tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(fd, TCSANOW, &quiet);
    }
    (void)!::write(fd, prompt.data(), prompt.size());
    std::string line;
    line.reserve(256);  // a secret that never grows leaves no copies in freed memory
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') {
        if (c != '\r') {
            line += c;
        }
    }
    c = 0;
    if (isTerminal) {
        ::tcsetattr(fd, TCSANOW, &saved);
    }
    (void)!::write(fd, "\n", 1);
    ::close(fd);
    return line;
}

}  // namespace qm
