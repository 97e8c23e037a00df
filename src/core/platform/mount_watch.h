// Tells whether the table of mounted volumes changed since it was last asked, so that answers
// cached per volume (which stream form a volume speaks) are dropped when a volume is unmounted
// and another one mounted, possibly under the same device number.
#pragma once

namespace qm {

class MountWatch {
public:
    MountWatch();
    ~MountWatch();
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

    // True once after each change of the mount table; cheap enough to ask before every cached
    // look-up. Without a mount table to watch it answers false. Safe from several threads: one
    // of the callers sees each change.
    bool changed();

private:
    int m_fd = -1;
};

}  // namespace qm
