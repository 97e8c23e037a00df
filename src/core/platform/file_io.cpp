#include "core/platform/file_io.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "core/platform/discard_temporary.h"
#include "core/platform/file_metadata.h"
#include "core/platform/temporary_sibling.h"

namespace qm {

namespace {

Error ioError(int e, const std::filesystem::path& file) {
    return errorFromErrno(e, file.string());
}

// desktop.ini and descript.ion lie in the user's folders, where anyone may have put a link, a
// FIFO or a device in their place. They are never read through a link (root would otherwise copy
// the contents of a file the user cannot read into the user's folder) and never beyond a size no
// real one reaches.
constexpr std::uint64_t kOwnFileLimit = 64ull << 20;

bool isOwnFileBesideObjects(const std::filesystem::path& file) {
    std::string name = file.filename().string();
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name == "desktop.ini" || name == "descript.ion";
}

Error linkRefused(const std::filesystem::path& file) {
    return Error{ErrorCode::InvalidData,
                 "is a symbolic link; this file is never read through a link", file.string()};
}

// Reads an open file to its end.
Result<std::string> readAll(int fd, const std::filesystem::path& file,
                            std::uint64_t limit = UINT64_MAX) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::unexpected(ioError(errno, file));
        }
        if (n == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > limit) {
            return fail(ErrorCode::TooLarge,
                        fmt::format("larger than {} MiB; not read", limit >> 20), file.string());
        }
    }
}

// Reads an open file whole when it is a regular file of at most `limit` bytes.
Result<std::string> readRegular(int fd, const std::filesystem::path& file, std::uint64_t limit) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return std::unexpected(ioError(errno, file));
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(ErrorCode::InvalidData,
                    "is not a regular file (a folder, FIFO or device); not read", file.string());
    }
    return readAll(fd, file, limit);
}

int writeAllAndSync(int fd, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

class SystemFileIo final : public FileIo {
public:
    Result<std::string> readFile(const std::filesystem::path& file) override {
        const bool ownFile = isOwnFileBesideObjects(file);
        // An own file opens non-blocking, so that a FIFO planted in its place cannot hang the
        // program; it is refused below as not a regular file. Other files the user names (a
        // password file may well be a pipe) are read as they are.
        int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (ownFile ? O_NOFOLLOW | O_NONBLOCK : 0);
        int fd = ::open(file.c_str(), flags);
        if (fd < 0) {
            return std::unexpected(errno == ELOOP && ownFile ? linkRefused(file)
                                                             : ioError(errno, file));
        }
        auto bytes = ownFile ? readRegular(fd, file, kOwnFileLimit) : readAll(fd, file);
        ::close(fd);
        return bytes;
    }

    Result<void> writeFile(const std::filesystem::path& file, std::string_view bytes) override {
        std::error_code ec;
        if (file.has_parent_path()) {
            std::filesystem::create_directories(file.parent_path(), ec);
            if (ec) {
                return std::unexpected(ioError(ec.value(), file.parent_path()));
            }
        }
        removeLeftoverTemporaries(file);
        struct stat old {};
        mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
        auto created = createTemporarySibling(file, mode);
        if (!created) {
            return std::unexpected(created.error());
        }
        const std::string temp = created->path.string();
        const int fd = created->fd;
        int e = writeAllAndSync(fd, bytes);
        if (::close(fd) != 0 && e == 0) {
            e = errno;
        }
        if (e == 0) {
            if (auto carried = carryFileMetadata(file, temp); !carried) {
                return std::unexpected(discardTemporary(carried.error(), temp));
            }
        }
        if (e == 0 && std::rename(temp.c_str(), file.c_str()) != 0) {
            e = errno;
        }
        if (e != 0) {
            return std::unexpected(discardTemporary(ioError(e, file), temp));
        }
        return {};
    }

    Result<void> removeFile(const std::filesystem::path& file) override {
        if (::unlink(file.c_str()) == 0 || errno == ENOENT) {
            return {};
        }
        return std::unexpected(ioError(errno, file));
    }

    Result<void> rename(const std::filesystem::path& from,
                        const std::filesystem::path& to) override {
        // renameat2(RENAME_NOREPLACE) is not offered by every FUSE volume, so check first; a
        // change of case only is the same object on a case-insensitive volume.
        struct stat target {};
        struct stat source {};
        bool sameObject = ::lstat(from.c_str(), &source) == 0 &&
                          ::lstat(to.c_str(), &target) == 0 && source.st_dev == target.st_dev &&
                          source.st_ino == target.st_ino;
        if (!sameObject && ::lstat(to.c_str(), &target) == 0) {
            return fail(ErrorCode::NameTaken, "already exists", to.string());
        }
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            return std::unexpected(ioError(errno, from));
        }
        return {};
    }

    Result<std::unique_ptr<AtomicFileWriter>> openAtomic(const std::filesystem::path& file,
                                                         Durability durability) override {
        return openSystemAtomicWriter(file, durability);
    }

    Result<LockedFile> openLocked(const std::filesystem::path& file) override {
        return LockedFile::open(file);
    }
};

}  // namespace

std::unique_ptr<FileIo> makeSystemFileIo() {
    return std::make_unique<SystemFileIo>();
}

}  // namespace qm
