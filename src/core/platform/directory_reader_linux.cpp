// The Linux backend of the system directory reader: getdents64(2) on the open folder, fstatat(2)
// only where the volume reports no entry type or the entry is a symbolic link.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/walk/directory_reader.h"

namespace qm {

void DirectoryListing::reset() {
    m_entries.clear();
    m_names.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void DirectoryListing::adoptFd(int fd) {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
}

namespace {

struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

constexpr std::size_t kDentBufferSize = 1 << 15;

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

EntryKind kindFromStat(int dirFd, const char* name, bool isLink) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, isLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
        return EntryKind::File;  // a dangling link or an entry gone meanwhile
    }
    if (!S_ISDIR(st.st_mode)) {
        return EntryKind::File;
    }
    return isLink ? EntryKind::LinkedFolder : EntryKind::Folder;
}

EntryKind kindOf(int dirFd, const char* name, unsigned char type) {
    switch (type) {
        case DT_DIR:
            return EntryKind::Folder;
        case DT_LNK:
            return kindFromStat(dirFd, name, true);
        case DT_UNKNOWN: {
            struct stat st {};
            if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                return EntryKind::File;
            }
            if (S_ISLNK(st.st_mode)) {
                return kindFromStat(dirFd, name, true);
            }
            return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::File;
        }
        default:
            return EntryKind::File;
    }
}

class SystemDirectoryReader final : public DirectoryReader {
public:
    Result<void> list(const std::string& folder, DirectoryListing& listing) override {
        listing.reset();
        int fd = ::open(folder.empty() ? "" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return std::unexpected(errorFromErrno(errno, folder, "the folder cannot be read"));
        }
        listing.adoptFd(fd);
        thread_local std::unique_ptr<char[]> buffer(new char[kDentBufferSize]);
        for (;;) {
            long got = ::syscall(SYS_getdents64, fd, buffer.get(), kDentBufferSize);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                // An error part-way keeps what was read: the walk goes on with it.
                return {};
            }
            for (long offset = 0; offset < got;) {
                auto* entry = reinterpret_cast<LinuxDirent64*>(buffer.get() + offset);
                offset += entry->d_reclen;
                if (!isDotOrDotDot(entry->d_name)) {
                    listing.add(entry->d_name, kindOf(fd, entry->d_name, entry->d_type));
                }
            }
        }
    }
};

}  // namespace

DirectoryReader& systemDirectoryReader() {
    static SystemDirectoryReader reader;
    return reader;
}

}  // namespace qm
