// The fast read of one named stream of the entries of an open folder, for the workers of a
// search: an extended attribute read relative to the open folder (or by path), or the
// "path:name" file on volumes that speak that form, and the attribute in Samba's form
// ("user.DosStream.NAME:$DATA", the value followed by one NUL) where an object has it. Reads only;
// what cannot be read is nothing. One backend per system (folder_stream_reader_linux.cpp).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/platform/error.h"
#include "core/platform/file_status.h"

namespace qm {

// Lets a test refuse the fast reads of one search: asked with each entry's path before its read,
// it answers the errno the read fails with, or 0 to read; every worker calls it at once. Empty
// in the program, where it costs one predictable branch per file and no call.
using StreamReadFault = std::function<int(const std::string& path)>;

// What the readers of one search learn about the volumes they meet: which form of streams each
// volume speaks (asked once per device) and whether the kernel reads attributes relative to a
// folder. Owned by the search, so a volume remounted in another form is asked again by the next
// search. Thread-safe: every worker of the search shares one.
class StreamFormCache {
public:
    explicit StreamFormCache(StreamReadFault fault = {}) : m_fault(std::move(fault)) {}
    const StreamReadFault& fault() const { return m_fault; }
    // nullopt when the folder could not tell (then nothing is kept for its volume).
    std::optional<bool> speaksColon(DeviceId device, const std::string& folderPath);
    bool relativeReadsMissing() const { return m_noRelativeReads.load(std::memory_order_relaxed); }
    void noteRelativeReadsMissing() { m_noRelativeReads.store(true); }
    bool relativeListsMissing() const { return m_noRelativeLists.load(std::memory_order_relaxed); }
    void noteRelativeListsMissing() { m_noRelativeLists.store(true); }

private:
    const StreamReadFault m_fault;
    std::mutex m_mutex;
    std::map<DeviceId, bool> m_colon;
    std::atomic<bool> m_noRelativeReads{false};
    std::atomic<bool> m_noRelativeLists{false};
};

// One worker's reader. Not shared between threads.
class FolderStreamReader {
public:
    explicit FolderStreamReader(StreamFormCache& forms) : m_forms(forms) {}

    // Called once per folder, before reading its entries: learns which form of streams the
    // folder's volume speaks. `folderFd` is the open folder, or -1 to go by `folderPath`;
    // `device`, when the caller already knows the folder's volume, spares asking for it.
    void enterFolder(int folderFd, const std::string& folderPath,
                     std::optional<DeviceId> device = std::nullopt);
    // The whole value of stream `stream` of entry `name` (NUL-terminated) in the folder entered
    // last, whose full path is `path`; valid until the next read. Nothing when the stream is
    // missing, empty or unreadable, or the volume keeps no streams.
    std::optional<std::string_view> read(int folderFd, const char* name, const std::string& path,
                                         std::string_view stream);
    // Why the last read gave nothing when the system refused it (EIO, EACCES, ...) rather than
    // the entry having no such stream; cleared by taking it.
    std::optional<Error> takeError() { return std::exchange(m_error, std::nullopt); }
    // Whether the entry read last keeps its stream in both the plain and Samba's form (the
    // plain one was read): their values may differ (stream_forms.h).
    bool lastReadBothForms() const { return m_bothForms; }

private:
    enum class Form { None, Plain, Samba };
    // Which form the entry's stream has, from one listing of its attribute names.
    Form listedForm(int folderFd, const char* name, const std::string& path);
    bool readAttribute(int folderFd, const char* name, const std::string& path,
                       const std::string& attribute);
    bool readColon(int folderFd, const char* name, const std::string& path,
                   std::string_view stream);
    // Notes a failed call unless `errnoValue` only says the stream or the entry is not there.
    void noteFailure(int errnoValue, const std::string& path);

    StreamFormCache& m_forms;
    std::string m_value;         // reused from entry to entry: no allocation per file
    std::string m_attributesOf;  // the stream m_attribute and m_sambaAttribute name
    std::string m_attribute;
    std::string m_sambaAttribute;
    std::string m_names;  // the attribute names of the entry listed last
    std::optional<Error> m_error;
    std::string_view m_stream;  // the stream of the read under way, for its error
    DeviceId m_device = 0;
    bool m_known = false;
    bool m_colon = false;
    bool m_bothForms = false;
};

}  // namespace qm
