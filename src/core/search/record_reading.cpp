/*
 * Reads tag records and memos for the searches, with empty text for anything that cannot be read.
 * The plain readers go through the stream store or each folder's desktop.ini. FastStreamReader
 * serves the walker's workers. Its enterFolder must run per folder before read, so it knows
 * whether the volume takes the "path:name" form; that is asked once per device for the whole
 * process. Otherwise read lists the entry's attributes to choose the plain or Samba name, then
 * reads it. It prefers the calls relative to the open folder and falls back to path calls for good
 * once the kernel answers ENOSYS.
 */
#include "core/search/record_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/platform/codepage.h"
#include "core/platform/colon_stream_store.h"
#include "core/platform/profile.h"
#include "core/store/record.h"
#include "core/store/tag_store.h"

namespace qm::search_detail {

namespace {

// getxattrat (Linux 6.13): an attribute of a name relative to an open folder, which spares the
// kernel a walk of the whole path per file. Older kernels answer ENOSYS once.
#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif
// Argument block of getxattrat: the buffer address as a 64-bit integer, its size, and flags, which
// getAttributeAt always passes as 0.
struct XattrArgs {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};
// Set once getxattrat answers ENOSYS; from then on every reader in the process reads by path. A
// relaxed load that still sees false costs only one more ENOSYS call.
std::atomic<bool> g_noGetxattrat{false};

// listxattrat (Linux 6.13): the attribute names of a name relative to an open folder.
#ifndef SYS_listxattrat
#define SYS_listxattrat 465
#endif
std::atomic<bool> g_noListxattrat{false};

// First buffer size for attribute names and values; anything larger is sized by asking the kernel
// and read again.
constexpr std::size_t kFirstReadSize = 1024;

// Which form of streams each volume speaks, asked once per device for the whole process.
bool volumeSpeaksColon(dev_t device, const std::string& folderPath) {
    // Shared by all workers, so the map is locked; the first query for a device probes that volume
    // through the given folder, and every later folder on it reuses the answer.
    static std::mutex mutex;
    static std::unordered_map<dev_t, bool> known;
    std::lock_guard lock(mutex);
    auto it = known.find(device);
    if (it == known.end()) {
        it = known.emplace(device, ColonStreamStore::volumeSpeaksColon(folderPath)).first;
    }
    return it->second;
}

long getAttributeAt(int folderFd, const char* name, const char* attribute, void* buffer,
                    std::size_t size) {
    XattrArgs args{reinterpret_cast<std::uintptr_t>(buffer), static_cast<std::uint32_t>(size), 0};
    return ::syscall(SYS_getxattrat, folderFd, name, 0, attribute, &args, sizeof args);
}

}  // namespace

// Through the tag store, so the searches read records exactly as every other command does; a
// record that cannot be read counts as none.
std::string readFileRecord(StreamStore& streams, const std::filesystem::path& file) {
    return readStreamText(streams, file, kTagStream).value_or("");
}

std::string readFileMemo(StreamStore& streams, const std::filesystem::path& file) {
    return readStreamText(streams, file, kMemoStream).value_or("");
}

std::string readFolderRecord(FileIo& files, const std::filesystem::path& folder) {
    return ProfileText(files.readFile(desktopIniOf(folder)).value_or(""))
        .value(kFolderTagSection, kFolderTagKey)
        .value_or("");
}

std::string readFolderMemoStored(FileIo& files, const std::filesystem::path& folder) {
    return ProfileText(files.readFile(desktopIniOf(folder)).value_or(""))
        .value(kFolderMemoSection, kFolderMemoKey)
        .value_or("");
}

std::string tidyRecord(std::string_view record) {
    return qm::tidyRecord(record);
}

void FastStreamReader::enterFolder(int folderFd, const std::string& folderPath) {
    struct stat st {};
    // A failed stat clears both flags, so read takes the attribute route and the next folder asks
    // again.
    int rc = folderFd >= 0 ? ::fstat(folderFd, &st) : ::stat(folderPath.c_str(), &st);
    if (rc != 0) {
        m_known = false;
        m_colon = false;
        return;
    }
    // Only a change of device costs a lookup; folders in a row on one volume keep the cached
    // answer.
    if (!m_known || st.st_dev != m_device) {
        m_device = st.st_dev;
        m_colon = volumeSpeaksColon(st.st_dev, folderPath);
        m_known = true;
    }
}

bool FastStreamReader::read(int folderFd, const char* name, const std::string& path,
                            std::string_view stream, std::string& value) {
    // Cleared first, so every path that answers false leaves `value` empty.
    value.clear();
    if (m_colon) {
        return readColon(folderFd, name, path, stream, value);
    }
    // One listing tells the many files that carry no attributes at all apart in one call, and
    // says which form a tagged file's stream has: the plain attribute, or Samba's (the value
    // followed by one NUL), as on objects Windows clients tagged through a Samba share.
    const std::string plain = "user." + std::string(stream);
    const std::string samba = "user.DosStream." + std::string(stream) + ":$DATA";
    switch (listedForm(folderFd, name, path, plain, samba)) {
        case Form::None:
            return false;
        case Form::Plain:
            return readAttribute(folderFd, name, path, plain, value);
        case Form::Samba:
            break;
    }
    if (!readAttribute(folderFd, name, path, samba, value)) {
        return false;
    }
    // The Samba form stores the value followed by one NUL; dropping it gives the same text as the
    // plain form, and a lone NUL counts as empty.
    if (value.ends_with('\0')) {
        value.pop_back();
    }
    return !value.empty();
}

FastStreamReader::Form FastStreamReader::listedForm(int folderFd, const char* name,
                                                    const std::string& path, std::string_view plain,
                                                    std::string_view samba) {
    m_names.resize(kFirstReadSize);
    long got = -1;
    // Up to four tries. An ENOSYS from listxattrat retries by path, and ERANGE resizes the buffer
    // to the size the kernel reports and tries again.
    for (int attempt = 0; attempt < 4 && got < 0; ++attempt) {
        if (folderFd >= 0 && !g_noListxattrat.load(std::memory_order_relaxed)) {
            got = ::syscall(SYS_listxattrat, folderFd, name, 0, m_names.data(), m_names.size());
            if (got < 0 && errno == ENOSYS) {
                g_noListxattrat.store(true);
                continue;
            }
        } else {
            got = ::listxattr(path.c_str(), m_names.data(), m_names.size());
        }
        if (got < 0 && errno != ERANGE) {
            return Form::None;
        }
        if (got < 0) {
            long size = ::listxattr(path.c_str(), nullptr, 0);
            if (size <= 0) {
                return Form::None;
            }
            m_names.resize(static_cast<std::size_t>(size));
        }
    }
    Form form = Form::None;
    // If every try failed, got stays negative, the list is taken as empty and the answer is None.
    std::string_view names(m_names.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
    // The names are NUL-separated. The plain name wins at once, while the Samba name only sets the
    // answer, so a later plain name still wins. For stream s,
    // "user.a\0user.DosStream.s:$DATA\0user.s\0" gives Plain.
    while (!names.empty()) {
        const std::string_view attribute = names.substr(0, names.find('\0'));
        if (attribute == plain) {
            return Form::Plain;
        }
        if (attribute == samba) {
            form = Form::Samba;
        }
        names.remove_prefix(std::min(names.size(), attribute.size() + 1));
    }
    return form;
}

bool FastStreamReader::readAttribute(int folderFd, const char* name, const std::string& path,
                                     const std::string& attribute, std::string& value) {
    value.resize(kFirstReadSize);
    for (int attempt = 0; attempt < 4; ++attempt) {
        long got = -1;
        if (folderFd >= 0 && !g_noGetxattrat.load(std::memory_order_relaxed)) {
            got = getAttributeAt(folderFd, name, attribute.c_str(), value.data(), value.size());
            if (got < 0 && errno == ENOSYS) {
                g_noGetxattrat.store(true);
                continue;
            }
        } else {
            got = ::getxattr(path.c_str(), attribute.c_str(), value.data(), value.size());
        }
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return got > 0;
        }
        if (errno != ERANGE) {
            break;
        }
        // Larger than the first guess: ask for the size and read again.
        long size = ::getxattr(path.c_str(), attribute.c_str(), nullptr, 0);
        // A size of zero or an error ends the tries with an empty value.
        if (size <= 0) {
            break;
        }
        value.resize(static_cast<std::size_t>(size));
    }
    value.clear();
    return false;
}

bool FastStreamReader::readColon(int folderFd, const char* name, const std::string& path,
                                 std::string_view stream, std::string& value) {
    // With an open folder, "name:stream" is opened relative to it; without one, "path:stream".
    std::string streamName = folderFd >= 0 ? std::string(name) : path;
    streamName.push_back(':');
    streamName.append(stream);
    int fd = folderFd >= 0 ? ::openat(folderFd, streamName.c_str(), O_RDONLY | O_CLOEXEC)
                           : ::open(streamName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Interrupted reads are retried; another error or the end of the file stops the loop and
        // keeps what was read so far.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        value.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return !value.empty();
}

}  // namespace qm::search_detail
