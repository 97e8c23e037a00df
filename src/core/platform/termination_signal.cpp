/*
 * Turns SIGTERM, and SIGINT when asked, into a byte written to a non-blocking pipe whose read end
 * the caller polls. watchTerminationSignal must succeed once before takeTerminationSignal has
 * anything to drain.
 */
#include "core/platform/termination_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace qm {

namespace {

// Write end of the pipe, used by the handler; -1 until a watcher is installed.
int g_writeEnd = -1;

extern "C" void onTerminationSignal(int) {
    // The handler saves and restores errno because write may change it while the interrupted code
    // is about to read it.
    const int saved = errno;
    const char byte = 1;
    (void)!::write(g_writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

int watchTerminationSignal(bool alsoInterrupt) {
    if (g_writeEnd >= 0) {
        return -1;  // one watcher per process
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return -1;
    }
    g_writeEnd = fds[1];
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0 ||
        (alsoInterrupt && ::sigaction(SIGINT, &action, nullptr) != 0)) {
        ::close(fds[0]);
        ::close(fds[1]);
        g_writeEnd = -1;
        return -1;
    }
    return fds[0];
}

bool takeTerminationSignal(int readEnd) {
    bool seen = false;
    char buffer[64];
    while (::read(readEnd, buffer, sizeof buffer) > 0) {
        seen = true;
    }
    return seen;
}

}  // namespace qm
