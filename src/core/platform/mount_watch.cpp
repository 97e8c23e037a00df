#include "core/platform/mount_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace qm {

// The kernel flags /proc/self/mountinfo with POLLPRI when a mount or unmount happens in this
// process's namespace; polling it with no wait costs one system call.
MountWatch::MountWatch() : m_fd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {}

MountWatch::~MountWatch() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool MountWatch::changed() {
    if (m_fd < 0) {
        return false;
    }
    pollfd watched{m_fd, POLLPRI, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLPRI | POLLERR)) != 0;
}

}  // namespace qm
