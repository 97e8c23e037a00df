// Building tagged trees for the search tests: records and memos written as the store writes them
// (GBK streams, desktop.ini sections), and last-write times set to order results.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string_view>

#include "core/platform/codepage.h"
#include "core/platform/stream_store.h"
#include "support/temp_dir.h"

namespace qm::test {

inline void writeStream(StreamStore& streams, const std::filesystem::path& file,
                        std::string_view stream, std::string_view utf8) {
    if (!std::filesystem::exists(file)) {
        writeBytes(file, "content");
    }
    auto written = streams.write(file, stream, codepage::encode(utf8));
    if (!written) {
        throw std::runtime_error(written.error().message);
    }
}

inline void tagFile(StreamStore& streams, const std::filesystem::path& file,
                    std::string_view record) {
    writeStream(streams, file, "streamtag", record);
}

inline void memoFile(StreamStore& streams, const std::filesystem::path& file,
                     std::string_view memo) {
    writeStream(streams, file, "streammemo", memo);
}

// desktop.ini with the folder's record and memo (either may be empty: then left out).
inline void tagFolder(const std::filesystem::path& folder, std::string_view record,
                      std::string_view memo = {}) {
    std::string text = "[.ShellClassInfo]\r\nIconResource=shell32.dll,4\r\n";
    if (!record.empty()) {
        text += "[文件夹标签]\r\n标签内容=" + std::string(record) + "\r\n";
    }
    if (!memo.empty()) {
        text += "[文件夹备注]\r\n备注内容=" + std::string(memo) + "\r\n";
    }
    writeBytes(folder / "desktop.ini", codepage::encode(text));
}

inline void setLastWrite(const std::filesystem::path& path, std::time_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace qm::test
