// The Linux backend of the system directory reader: getdents64(2) on the open folder, fstatat(2)
// only for sub-folders and where the volume reports no entry type or the entry is a symbolic link.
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
    m_id = {};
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

OpenFolder::OpenFolder(const DirectoryListing& listing) {
    if (listing.fd() >= 0) {
        m_fd = ::fcntl(listing.fd(), F_DUPFD_CLOEXEC, 0);
    }
}

OpenFolder::~OpenFolder() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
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

struct Kind {
    EntryKind kind = EntryKind::File;
    FolderId id;
};

Kind kindFromStat(const struct stat& st, bool isLink) {
    if (!S_ISDIR(st.st_mode)) {
        return {};
    }
    if (isLink) {
        return {EntryKind::LinkedFolder, {}};
    }
    return {EntryKind::Folder,
            FolderId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}};
}

Kind statKind(int dirFd, const char* name, bool followLink) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
        return {};  // a dangling link or an entry gone meanwhile
    }
    if (!followLink && S_ISLNK(st.st_mode)) {
        return statKind(dirFd, name, true);
    }
    return kindFromStat(st, followLink);
}

// Folders are looked at once each (never files): the entry's own inode number is that of the
// folder a mount covers, so only a stat tells which folder a walk would really enter.
Kind kindOf(int dirFd, const char* name, unsigned char type, bool namesFolders) {
    switch (type) {
        case DT_DIR: {
            if (!namesFolders) {
                return {EntryKind::Folder, {}};
            }
            Kind kind = statKind(dirFd, name, false);
            // A folder that cannot be looked at stays a folder: its walk reports why.
            return kind.kind == EntryKind::File ? Kind{EntryKind::Folder, {}} : kind;
        }
        case DT_UNKNOWN:
            return statKind(dirFd, name, false);
        case DT_LNK:
            return statKind(dirFd, name, true);
        default:
            return {};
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
        if (struct stat st{}; ::fstat(fd, &st) == 0) {
            listing.setId(FolderId{static_cast<std::uint64_t>(st.st_dev),
                                   static_cast<std::uint64_t>(st.st_ino)});
        }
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
                    const Kind kind =
                        kindOf(fd, entry->d_name, entry->d_type, listing.namesSubfolders());
                    listing.add(entry->d_name, kind.kind, kind.id, entry->d_ino);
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
