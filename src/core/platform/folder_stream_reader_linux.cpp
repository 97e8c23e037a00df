// The Linux backend of the fast stream read: getxattrat(2) relative to the open folder where the
// kernel has it (6.13 on), getxattr(2) by path otherwise, and openat(2)/read(2) for the
// "name:stream" form.
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "core/platform/colon_stream_store.h"
#include "core/platform/folder_stream_reader.h"
#include "core/platform/stream_limit.h"

namespace qm {

namespace {

#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif
#ifndef SYS_listxattrat
#define SYS_listxattrat 465
#endif
// The argument block getxattrat takes by pointer, passed together with its size as the last two
// syscall arguments: `value` carries the address of the caller's buffer as a 64-bit integer and
// `size` its length.
struct XattrArgs {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

// The buffer size that every listing and every read starts with. A longer name list or value costs
// one size query and a second call (the ERANGE paths below).
constexpr std::size_t kFirstReadSize = 1024;

// Reads `attribute` of entry `name`, relative to the open folder `folderFd`, into `buffer`. Like
// any syscall(2), it returns the byte count, or -1 with errno set. ENOSYS comes back where the
// kernel lacks the call, and readAttribute turns that into a switch to reads by path.
long getAttributeAt(int folderFd, const char* name, const char* attribute, void* buffer,
                    std::size_t size) {
    XattrArgs args{reinterpret_cast<std::uintptr_t>(buffer), static_cast<std::uint32_t>(size), 0};
    return ::syscall(SYS_getxattrat, folderFd, name, 0, attribute, &args, sizeof args);
}

}  // namespace

// Answers from the per-device map under the mutex, so every worker of a search shares one probe
// per device. The probe runs while the lock is held, so workers asking at the same moment wait for
// its answer rather than probing again. Only a definite answer is stored. After a nullopt the
// device stays unknown, and the next folder on it probes again.
std::optional<bool> StreamFormCache::speaksColon(DeviceId device, const std::string& folderPath) {
    std::lock_guard lock(m_mutex);
    if (auto it = m_colon.find(device); it != m_colon.end()) {
        return it->second;
    }
    auto colon = ColonStreamStore::volumeSpeaksColon(folderPath);
    if (!colon) {
        return std::nullopt;  // a folder removed during the walk says nothing of its volume
    }
    m_colon.emplace(device, *colon);
    return *colon;
}

// Keeps the last answer per worker, so a folder on the same device as the previous one skips the
// shared cache and its mutex. When the device cannot be found, or the cache could not tell,
// m_known is false and m_colon is false. Reads then take the attribute way, and the next folder
// asks again.
void FolderStreamReader::enterFolder(int folderFd, const std::string& folderPath,
                                     std::optional<DeviceId> known) {
    const auto device = known ? known : folderDevice(folderFd, folderPath);
    if (!device) {
        m_known = false;
        m_colon = false;
        return;
    }
    if (!m_known || *device != m_device) {
        m_device = *device;
        const auto colon = m_forms.speaksColon(*device, folderPath);
        m_colon = colon.value_or(false);
        m_known = colon.has_value();
    }
}

// Clears the value and the both-forms flag first, so neither outlives the entry read last.
// m_stream is set before any failure so that an E2BIG error can name the stream. m_error is not
// cleared here; it waits for takeError().
std::optional<std::string_view> FolderStreamReader::read(int folderFd, const char* name,
                                                         const std::string& path,
                                                         std::string_view stream) {
    m_value.clear();
    m_stream = stream;
    m_bothForms = false;
    // Checked before any system call, so a test's refusal goes through noteFailure just as a real
    // errno would. For example, a hook answering EIO leaves an Error for takeError(), while one
    // answering ENODATA leaves none.
    if (m_forms.fault()) [[unlikely]] {
        if (int refused = m_forms.fault()(path); refused != 0) {
            noteFailure(refused, path);
            return std::nullopt;
        }
    }
    // On colon volumes the stream is a file of its own, so no attribute listing is made.
    if (m_colon) {
        return readColon(folderFd, name, path, stream) ? std::optional<std::string_view>(m_value)
                                                       : std::nullopt;
    }
    // One listing tells the many files that carry no attributes at all apart in one call, and
    // says which form a tagged file's stream has: the plain attribute, or Samba's, as on objects
    // Windows clients tagged through a Samba share.
    if (m_attributesOf != stream) {  // the same stream for every entry of a search
        // For a stream named "tag" the two names become "user.tag" and "user.DosStream.tag:$DATA".
        m_attributesOf.assign(stream);
        m_attribute.assign("user.").append(stream);
        m_sambaAttribute.assign("user.DosStream.").append(stream).append(":$DATA");
    }
    switch (listedForm(folderFd, name, path)) {
        case Form::None:
            return std::nullopt;
        case Form::Plain:
            return readAttribute(folderFd, name, path, m_attribute)
                       ? std::optional<std::string_view>(m_value)
                       : std::nullopt;
        case Form::Samba:
            break;
    }
    // Only Samba's form is left here, so the read goes to the DosStream attribute.
    if (!readAttribute(folderFd, name, path, m_sambaAttribute)) {
        return std::nullopt;
    }
    // Samba's form stores the value followed by one NUL, which is dropped here. A value "abc"
    // stored as 4 bytes comes back as 3, and a value that was only the NUL counts as empty and
    // gives nothing.
    if (m_value.ends_with('\0')) {
        m_value.pop_back();
    }
    return m_value.empty() ? std::nullopt : std::optional<std::string_view>(m_value);
}

// Lists every attribute name of the entry once and scans the list for the two names built in
// read(). It makes up to four tries. The relative listxattrat is used while the folder is open and
// the kernel has it; ENOSYS marks it missing for the whole search and the loop goes on by path.
// ERANGE means the list outgrew the buffer: its size is asked by path and the next try uses that
// size.
FolderStreamReader::Form FolderStreamReader::listedForm(int folderFd, const char* name,
                                                        const std::string& path) {
    // resize keeps the capacity grown for earlier entries, so later entries need no allocation.
    m_names.resize(kFirstReadSize);
    long got = -1;
    for (int attempt = 0; attempt < 4 && got < 0; ++attempt) {
        if (folderFd >= 0 && !m_forms.relativeListsMissing()) {
            got = ::syscall(SYS_listxattrat, folderFd, name, 0, m_names.data(), m_names.size());
            if (got < 0 && errno == ENOSYS) {
                m_forms.noteRelativeListsMissing();  // older kernels answer ENOSYS once
                continue;
            }
        } else {
            got = ::listxattr(path.c_str(), m_names.data(), m_names.size());
        }
        // Any other errno ends the listing. noteFailure drops ENODATA, ENOTSUP and the like as "no
        // stream" and keeps the rest as an error.
        if (got < 0 && errno != ERANGE) {
            noteFailure(errno, path);
            return Form::None;
        }
        if (got < 0) {
            long size = ::listxattr(path.c_str(), nullptr, 0);
            // A size of 0 means the entry has no attributes by now. It is noted as errno 0, which
            // noteFailure ignores.
            if (size <= 0) {
                noteFailure(size < 0 ? errno : 0, path);
                return Form::None;
            }
            m_names.resize(static_cast<std::size_t>(size));
        }
    }
    Form form = Form::None;
    // If every try failed, got is still negative, the view is empty, and the result is None.
    std::string_view names(m_names.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!names.empty()) {
        const std::string_view attribute = names.substr(0, names.find('\0'));
        if (attribute == m_attribute) {
            // Whichever order the two names come in, the result is Plain with m_bothForms set.
            // Samba first then plain gives Plain, and plain first then Samba stays Plain.
            m_bothForms = m_bothForms || form == Form::Samba;
            form = Form::Plain;
        } else if (attribute == m_sambaAttribute) {
            m_bothForms = m_bothForms || form == Form::Plain;
            form = form == Form::Plain ? form : Form::Samba;
        }
        // min keeps a last name without its NUL from stepping past the end of the view.
        names.remove_prefix(std::min(names.size(), attribute.size() + 1));
    }
    return form;
}

// Reads `attribute` into m_value and returns true only for a non-empty value. It follows the same
// order as listedForm: getxattrat while available, getxattr by path otherwise. On ERANGE it asks
// the size by path and retries with a buffer that large, within four tries in all.
bool FolderStreamReader::readAttribute(int folderFd, const char* name, const std::string& path,
                                       const std::string& attribute) {
    m_value.resize(kFirstReadSize);
    for (int attempt = 0; attempt < 4; ++attempt) {
        long got = -1;
        if (folderFd >= 0 && !m_forms.relativeReadsMissing()) {
            got = getAttributeAt(folderFd, name, attribute.c_str(), m_value.data(), m_value.size());
            if (got < 0 && errno == ENOSYS) {
                m_forms.noteRelativeReadsMissing();  // older kernels answer ENOSYS once
                continue;
            }
        } else {
            got = ::getxattr(path.c_str(), attribute.c_str(), m_value.data(), m_value.size());
        }
        if (got >= 0) {
            m_value.resize(static_cast<std::size_t>(got));
            // An attribute that exists but is empty gives false with no error, so read() returns
            // nothing.
            return got > 0;
        }
        if (errno != ERANGE) {
            noteFailure(errno, path);
            break;
        }
        // Larger than the first guess: ask for the size and read again.
        long size = ::getxattr(path.c_str(), attribute.c_str(), nullptr, 0);
        // A size of 0 means the value was emptied since the failed read. It is noted as errno 0,
        // which noteFailure ignores.
        if (size <= 0) {
            noteFailure(size < 0 ? errno : 0, path);
            break;
        }
        m_value.resize(static_cast<std::size_t>(size));
    }
    // Every failure leaves m_value empty, so a caller never sees part of a value.
    m_value.clear();
    return false;
}

// E2BIG gets its own error naming the stream under way; any other reported errno becomes a generic
// read error. A later failure overwrites an earlier one until takeError() takes it.
void FolderStreamReader::noteFailure(int errnoValue, const std::string& path) {
    // Missing streams, entries gone since the listing and volumes without attributes are
    // nothing to report; anything else is a record the search could not read.
    if (errnoValue == 0 || errnoValue == ENODATA || errnoValue == ENOENT || errnoValue == ENOTSUP ||
        errnoValue == ENOTDIR) {
        return;
    }
    if (errnoValue == E2BIG) {
        m_error = streamBeyondAttributeLimit(path, m_stream);
        return;
    }
    m_error = errorFromErrno(errnoValue, path, "cannot read the record");
}

// Opens "name:stream" relative to the open folder, or "path:stream" when there is none. It reads
// the file to its end in 4 KiB pieces appended to m_value, retrying reads cut by a signal. A read
// error drops what was read so far and ends the loop. An empty stream file also gives false.
bool FolderStreamReader::readColon(int folderFd, const char* name, const std::string& path,
                                   std::string_view stream) {
    std::string streamName = folderFd >= 0 ? std::string(name) : path;
    streamName.push_back(':');
    streamName.append(stream);
    int fd = folderFd >= 0 ? ::openat(folderFd, streamName.c_str(), O_RDONLY | O_CLOEXEC)
                           : ::open(streamName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        noteFailure(errno, path);
        return false;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            noteFailure(errno, path);
            m_value.clear();
        }
        if (n <= 0) {
            break;
        }
        m_value.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return !m_value.empty();
}

}  // namespace qm
