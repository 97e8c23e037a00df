#include "core/platform/colon_stream_store.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "core/platform/attribute_name_limit.h"
#include "core/platform/file_status.h"
#include "core/platform/stream_replace.h"
#include "core/platform/xattr_io.h"

namespace qm {

namespace {

constexpr const char* kListAttribute = "ntfs.streams.list";

std::string streamPath(const std::filesystem::path& object, std::string_view name) {
    return object.string() + ":" + std::string(name);
}

Error streamError(int e, const std::filesystem::path& object, std::string_view name) {
    return errorFromErrno(e, object.string(), fmt::format("stream {}", name));
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closing can report a deferred write error; the caller must see it.
    int release() {
        int rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

// Writes all of `value` to `path`, replacing what was there. Returns errno or 0.
int writeWhole(const std::string& path, std::string_view value) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        return errno;
    }
    for (size_t done = 0; done < value.size();) {
        ssize_t n = ::write(fd.get(), value.data() + done, value.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return fd.release() == 0 ? 0 : errno;
}

// After a program saved a file by writing a new one and renaming it over the old, the kernel
// still holds the old file's "name:stream" entry until the mount's entry timeout, and opening it
// to write fails with ENOENT although the file is there. An unlink of that name reaches the
// volume, which finds no such stream, and the kernel drops the stale entry with it: the next
// open creates the stream. Whatever the unlink finds is about to be replaced anyway, and its old
// value was read before the write began.
void forgetStaleEntry(const std::string& path) {
    (void)::unlink(path.c_str());
}

// Only a volume that does not know the attribute says no. Any other failure says nothing of the
// volume: the object was renamed away since it was found, or it is a "name:stream" entry, which
// the volume lets us open and stat but not ask for its streams. Taking such a failure for "no"
// would send every later read and write on the volume to attributes it does not keep.
std::optional<bool> streamListAnswer(const std::filesystem::path& path, int& why) {
    if (getxattr(path.c_str(), kListAttribute, nullptr, 0) >= 0) {
        return true;
    }
    why = errno;
    if (why == ENODATA || why == ENOTSUP) {
        return false;
    }
    return std::nullopt;
}

}  // namespace

Result<bool> ColonStreamStore::volumeSpeaksColon(const std::filesystem::path& object) {
    int why = 0;
    if (auto answer = streamListAnswer(object, why)) {
        return *answer;
    }
    // The folder holding the object stays put while its entries come and go.
    const auto folder = object.parent_path();
    if (const auto device = deviceOf(object);
        !folder.empty() && device && device == deviceOf(folder)) {
        if (auto answer = streamListAnswer(folder, why)) {
            return *answer;
        }
    }
    return std::unexpected(
        errorFromErrno(why, object.string(), "cannot tell which form of streams the volume keeps"));
}

Result<std::string> ColonStreamStore::read(const std::filesystem::path& object,
                                           std::string_view name) {
    if (auto ok = checkStreamName(name); !ok) {
        return std::unexpected(ok.error());
    }
    Fd fd(::open(streamPath(object, name).c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return std::unexpected(streamError(errno, object, name));
    }
    std::string value;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::unexpected(streamError(errno, object, name));
        }
        if (n == 0) {
            return value;
        }
        value.append(buffer, static_cast<size_t>(n));
    }
}

Result<void> ColonStreamStore::write(const std::filesystem::path& object, std::string_view name,
                                     std::string_view value) {
    if (auto ok = checkStreamName(name); !ok) {
        return ok;
    }
    if (auto fits = checkAttributeNameFits(object, name,
                                           object.filename().string() + ":" + std::string(name));
        !fits) {
        return fits;
    }
    // A stream cannot be replaced by a rename, and opening it for writing empties it: keep the
    // old value to put back when the new one does not fit.
    const std::string path = streamPath(object, name);
    StreamSteps steps{
        .readOld = [&] { return read(object, name); },
        .put = [&](std::string_view bytes) -> Result<void> {
            int e = writeWhole(path, bytes);
            if (e == ENOENT) {
                forgetStaleEntry(path);
                e = writeWhole(path, bytes);
            }
            if (e != 0) {
                return std::unexpected(streamError(e, object, name));
            }
            return {};
        },
        .drop = [&] { return remove(object, name); },
    };
    return replaceStreamValue(steps, value);
}

Result<void> ColonStreamStore::remove(const std::filesystem::path& object, std::string_view name) {
    if (auto ok = checkStreamName(name); !ok) {
        return ok;
    }
    if (::unlink(streamPath(object, name).c_str()) == 0 || errno == ENOENT) {
        return {};
    }
    return std::unexpected(streamError(errno, object, name));
}

Result<std::vector<std::string>> ColonStreamStore::list(const std::filesystem::path& object) {
    const auto buffer = readSizedAttribute([&](char* out, size_t size) {
        return getxattr(object.c_str(), kListAttribute, out, size);
    });
    if (!buffer) {
        return std::unexpected(streamError(buffer.error(), object, ""));
    }
    std::vector<std::string> names;
    for (auto name : splitNulSeparated(*buffer)) {
        names.emplace_back(name);
    }
    return names;
}

Result<std::uint64_t> ColonStreamStore::size(const std::filesystem::path& object,
                                             std::string_view name) {
    if (auto ok = checkStreamName(name); !ok) {
        return std::unexpected(ok.error());
    }
    struct stat st {};
    if (::stat(streamPath(object, name).c_str(), &st) != 0) {
        return std::unexpected(streamError(errno, object, name));
    }
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace qm
