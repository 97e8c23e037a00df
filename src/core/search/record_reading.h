// Reading tag records and memos for the searches: the file's "streamtag" and "streammemo"
// streams, the folder's desktop.ini sections, the tidy form of a record, and a fast stream read
// for the walker's workers (an extended attribute read relative to the open folder, or the
// "path:name" file on volumes that speak that form).
//
// Everything here reads only and treats what cannot be read as empty.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/store/store_names.h"

namespace qm::search_detail {

using store::kDesktopIni;
using store::kFolderMemoKey;
using store::kFolderMemoSection;
using store::kFolderTagKey;
using store::kFolderTagSection;
using store::kMemoStream;
using store::kTagStream;

// The stored record of a file as UTF-8; empty when the stream is missing or unreadable.
std::string readFileRecord(StreamStore& streams, const std::filesystem::path& file);
// The memo of a file as UTF-8; empty when missing or unreadable.
std::string readFileMemo(StreamStore& streams, const std::filesystem::path& file);
// The folder's record (desktop.ini, 文件夹标签 / 标签内容) as UTF-8; empty when missing.
std::string readFolderRecord(FileIo& files, const std::filesystem::path& folder);
// The folder's memo as stored (line breaks still escaped); empty when missing.
std::string readFolderMemoStored(FileIo& files, const std::filesystem::path& folder);

// Split at "+", drop every element equal to an earlier one (a trailing "+" gives no element),
// join with "+" and drop trailing "+": '<文件>+甲+乙+<文件>+丙+' gives '<文件>+甲+乙+丙'.
std::string tidyRecord(std::string_view record);

// One worker's reader of a named stream of the entries of the folder it is in. Not shared
// between threads.
class FastStreamReader {
public:
    // Called once per folder, before reading its entries: learns which form of streams the
    // folder's volume speaks (asked once per volume).
    void enterFolder(int folderFd, const std::string& folderPath);
    // The whole value of stream `stream` of entry `name` (NUL-terminated) in the folder entered
    // last, whose full path is `path`. False, with `value` empty, when the stream is missing,
    // empty, unreadable or the volume keeps no streams.
    bool read(int folderFd, const char* name, const std::string& path, std::string_view stream,
              std::string& value);

private:
    enum class Form { None, Plain, Samba };
    Form listedForm(int folderFd, const char* name, const std::string& path, std::string_view plain,
                    std::string_view samba);
    bool readAttribute(int folderFd, const char* name, const std::string& path,
                       const std::string& attribute, std::string& value);
    bool readColon(int folderFd, const char* name, const std::string& path, std::string_view stream,
                   std::string& value);

    dev_t m_device = 0;
    bool m_known = false;
    bool m_colon = false;
    std::string m_names;  // the attribute names of the entry read last
};

}  // namespace qm::search_detail
